/*
 * Walks a component and the components it owns depth first, writing each one as an object block.
 * The properties come from the class's property list, then from its DefineProperties, and nested
 * persistent objects are written as dotted names. TWriter is both the text builder and the TFiler
 * handed to DefineProperties. FIndent and FPrefix carry the current indentation and name prefix
 * into the DefineProperty callbacks.
 */
#include "platform/components/StoredDescription.h"
#include "platform/components/StoredDescriptionSyntax.h"

namespace {

class TWriter final : public TFiler {
public:
    QString Text() const { return FText; }

    void WriteComponent(const TComponent& AComponent, int ADepth) {
        FIndent = QString(ADepth * 2, u' ');
        FText += FIndent + QStringLiteral("object ");
        // An unnamed component is written as "object TClass", which the parser reads back with an
        // empty name.
        if (!AComponent.Name().isEmpty())
            FText += AComponent.Name() + QStringLiteral(": ");
        FText += AComponent.ClassName() + u'\n';
        // Children reset FIndent, so the "end" line below computes its indentation from ADepth
        // instead of using FIndent.
        FIndent += QStringLiteral("  ");
        WriteProperties(AComponent, {});
        for (int i = 0; i < AComponent.ComponentCount(); ++i)
            WriteComponent(*AComponent.Components(i), ADepth + 1);
        FText += QString(ADepth * 2, u' ') + QStringLiteral("end\n");
    }

    void DefineProperty(const QString& AName, TReadData, TWriteData AWriteData,
                        bool AHasData) override {
        if (AHasData && AWriteData)
            WriteValue(FPrefix + AName, AWriteData());
    }

private:
    void WriteProperties(const TPersistent& AObject, const QString& APrefix) {
        for (const TPropertyInfo* property : AObject.ClassInfo().AllProperties()) {
            // A nested object's properties are written under a "Name." prefix, such as
            // "Options.DefaultLockTimeout". The object property itself is never written, and a
            // null nested object writes nothing.
            if (property->Object) {
                if (const TPersistent* nested = property->Object(AObject))
                    WriteProperties(*nested, APrefix + property->Name + u'.');
                continue;
            }
            // Properties with neither setter could not be applied by the reader, so they are left
            // out.
            if (!property->Set && !property->SetReference)
                continue;
            if (property->Stored && !property->Stored(AObject))
                continue;
            const TStoredValue value = property->Get(AObject);
            if (property->Default && value == *property->Default)
                continue;
            WriteValue(APrefix + property->Name, value);
        }
        // FPrefix is set after the loop because the nested recursion above changes it to its own
        // prefix.
        FPrefix = APrefix;
        // DefineProperties serves reading and writing alike; the writer only
        // calls the write side of each declaration, which changes nothing.
        const_cast<TPersistent&>(AObject).DefineProperties(*this);
    }

    void WriteValue(const QString& AName, const TStoredValue& AValue) {
        FText += FIndent + AName + QStringLiteral(" = ") + FormatStoredValue(AValue) + u'\n';
    }

    QString FText;
    QString FIndent;
    QString FPrefix;
};

} // namespace

QString WriteComponent(const TComponent& AComponent) {
    TWriter writer;
    writer.WriteComponent(AComponent, 0);
    return writer.Text();
}
