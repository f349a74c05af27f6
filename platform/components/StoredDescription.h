#pragma once

#include "platform/components/Component.h"
#include "platform/errors/Exception.h"

#include <QString>

// Stored descriptions: a component, its stored property values and the
// components it owns, as text:
//
//   object Settings: TBrixholtIni
//     OverrideSettings = True
//     ConnectionString = 'Data Source=S1;Initial Catalog=RMS'
//     Options.DefaultLockTimeout = -1
//     Anchors = [akLeft, akTop]
//     Text = 'first line'#13#10'second line'
//     object Child: TSomeComponent
//     end
//   end
//
// A value is an identifier (True, False, an enumeration value, the name of a
// component of the same description), a quoted text ('' stands for a quote,
// #n for the character of code n), an integer or a set. Names of classes and
// properties compare without regard to letter case.

// A description that cannot be parsed or applied; the message names the line.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Creates the described component by its registered class name, owned by
// AOwner, with every nested component owned by it. Each component's owner is
// told of it (AfterConstruction) and the component is put into the loading
// state after its constructor has run; its properties are applied
// in the order written; references are resolved once all exist; then Loaded
// runs for each in creation order. An error raised on the way frees what was
// created and passes on unchanged.
TComponent* ReadComponent(const QString& AText, TComponent* AOwner);

// Restores ARoot itself (the description's class must be ARoot's) and creates
// the nested components owned by it. On an error the nested components created
// so far are freed.
void ReadComponentInto(const QString& AText, TComponent& ARoot);

// The description of AComponent and the components it owns: every property
// that has a setter, whose storing condition holds and whose value differs
// from its default, in declaration order, then the values the class defines
// itself.
QString WriteComponent(const TComponent& AComponent);
