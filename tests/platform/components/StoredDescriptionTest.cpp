/*
 * Tests reading and writing the text form of component trees: nested "object Name: Class ... end"
 * blocks holding "Property = value" lines. TGadget declares a property of each kind in its class
 * info table and adds Provider and Secret through DefineProperties. Its setters, constructor,
 * Loaded and insert notices append to the shared Log, tagged with whether csLoading was set at
 * that moment. The fixture registers TGadget and resets Log and Destroyed before each test. The
 * tests check the order of creation, property writes and Loaded; what the writer emits and that it
 * reads back the same; error messages with line numbers; and freeing on error.
 */
#include "platform/components/StoredDescription.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Entries are "<what> L" when the noting gadget was loading and "<what> -" otherwise.
std::vector<QString> Log;
// Bumped by each TGadget destructor and compared with the number of "created" entries in Log.
int Destroyed = 0;

// A type of its own, so the error tests can see a setter's exception arrive unchanged.
class EGadgetError : public Exception {
public:
    using Exception::Exception;
};

// A nested options object, stored as "Options.Timeout".
class TGadgetOptions : public TPersistent {
public:
    // The starting value equals the table default of 2000; a different value such as -1 is written
    // as "Options.Timeout = -1".
    qint64 Timeout = 2000;
    qint64 GetTimeout() const { return Timeout; }
    void SetTimeout(qint64 AValue) { Timeout = AValue; }

    // The last field is left empty here, while TGadget's holds a function that builds a TGadget
    // for a given owner.
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info{
            QStringLiteral("TGadgetOptions"),
            &TPersistent::StaticClassInfo(),
            {IntegerProperty<TGadgetOptions>(QStringLiteral("Timeout"), &TGadgetOptions::GetTimeout,
                                             &TGadgetOptions::SetTimeout, 2000)},
            {}};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// A component with one property of every kind. Every write and Loaded is
// logged with whether the loading state was set at that moment.
class TGadget : public TComponent {
public:
    // Logs "created -", because csLoading is not yet set while a gadget is being built, even
    // inside a read.
    explicit TGadget(TComponent* AOwner) : TComponent(AOwner) { Note(QStringLiteral("created")); }
    ~TGadget() override { ++Destroyed; }

    bool Active = false;
    qint64 Count = 0;
    QString Caption;
    TGadget* Partner = nullptr;
    QStringList Styles;
    // Matches the Identifier default in the table, so an unchanged Provider is not written.
    QString Provider = QStringLiteral("prAuto");
    // Set only by the defined reader in DefineProperties.
    QString ProviderReadAs; // how the last stored Provider value was read
    TGadgetOptions Options;

    bool GetActive() const { return Active; }
    void SetActive(bool AValue) {
        Active = AValue;
        Note(QStringLiteral("Active"));
    }
    qint64 GetCount() const { return Count; }
    void SetCount(qint64 AValue) {
        // Throws before Count changes, and nothing is logged.
        if (AValue < 0)
            throw EGadgetError(QStringLiteral("negative count"));
        Count = AValue;
        Note(QStringLiteral("Count"));
    }
    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& AValue) {
        Caption = AValue;
        Note(QStringLiteral("Caption"));
    }
    TGadget* GetPartner() const { return Partner; }
    void SetPartner(TGadget* AValue) {
        Partner = AValue;
        Note(QStringLiteral("Partner"));
    }
    // Listed with a null setter, so reading "Version = '9'" fails as read-only; the written text
    // has no Version line.
    QString Version() const { return QStringLiteral("2.1"); }
    // The const_cast lets ObjectProperty reach the nested Options for both reading and writing
    // "Options.Timeout".
    TGadgetOptions* GetOptions() const { return const_cast<TGadgetOptions*>(&Options); }

    static const TClassInfo& StaticClassInfo() {
        using T = TGadget;
        // Built by hand: the getter stores the list as a set such as [fsBold, fsItalic], the
        // setter takes its elements back, and the default is the empty set.
        TPropertyInfo styles{QStringLiteral("Styles"),
                             [](const TPersistent& AO) {
                                 return TStoredValue::Set(static_cast<const T&>(AO).Styles);
                             },
                             [](TPersistent& AO, const TStoredValue& AV) {
                                 static_cast<T&>(AO).Styles = AV.Elements();
                             },
                             {},
                             TStoredValue::Set({}),
                             {},
                             {}};
        // Stored as an unquoted identifier, for example prSQL.
        TPropertyInfo provider{QStringLiteral("Provider"),
                               [](const TPersistent& AO) {
                                   return TStoredValue::Identifier(
                                       static_cast<const T&>(AO).Provider);
                               },
                               [](TPersistent& AO, const TStoredValue& AV) {
                                   static_cast<T&>(AO).Provider = AV.AsIdentifier();
                               },
                               {},
                               TStoredValue::Identifier(QStringLiteral("prAuto")),
                               {},
                               {}};
        // Written properties appear in this table's order (Active, Caption, Styles, Provider),
        // with Secret after them in the expected text.
        static const TClassInfo info{
            QStringLiteral("TGadget"),
            &TComponent::StaticClassInfo(),
            {
                BooleanProperty<T>(QStringLiteral("Active"), &T::GetActive, &T::SetActive),
                IntegerProperty<T>(QStringLiteral("Count"), &T::GetCount, &T::SetCount),
                TextProperty<T>(QStringLiteral("Caption"), &T::GetCaption, &T::SetCaption)
                    .StoredWhen(
                        [](const TPersistent& AO) { return static_cast<const T&>(AO).Active; }),
                ReferenceProperty<T, TGadget>(QStringLiteral("Partner"), &T::GetPartner,
                                              &T::SetPartner),
                styles,
                provider,
                ObjectProperty<T>(QStringLiteral("Options"), &T::GetOptions),
                TextProperty<T>(QStringLiteral("Version"), &T::Version, nullptr),
            },
            [](TComponent* AOwner) -> TComponent* { return new TGadget(AOwner); }};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // "Provider" is read here in either of its stored forms, ahead of the
    // table; "Secret" exists only here.
    void DefineProperties(TFiler& AFiler) override {
        // Reader only, with a null writer and false: a stored Provider is read here in either
        // form, while writing uses the table entry.
        AFiler.DefineProperty(
            QStringLiteral("Provider"),
            [this](const TStoredValue& AV) {
                // A quoted value arrives as Text and a bare one as an identifier; Name() gives the
                // value in both cases.
                ProviderReadAs = AV.Kind() == TStoredValue::TKind::Text
                                     ? QStringLiteral("text")
                                     : QStringLiteral("identifier");
                Provider = AV.Name();
            },
            nullptr, false);
        // Secret is read and written only through here, and stored only when it is not empty.
        AFiler.DefineProperty(
            QStringLiteral("Secret"), [this](const TStoredValue& AV) { Secret = AV.AsText(); },
            [this] { return TStoredValue::Text(Secret); }, !Secret.isEmpty());
    }
    QString Secret;

    // Logged before the base call, while csLoading is still set, so each entry reads "Loaded L".
    void Loaded() override {
        Note(QStringLiteral("Loaded"));
        TComponent::Loaded();
    }

protected:
    // Logs the class that an owner sees in a newcomer.
    void Notification(TComponent* AComponent, TOperation AOperation) override {
        TComponent::Notification(AComponent, AOperation);
        // Only newcomers this gadget owns are logged, with the class name they have at notice
        // time.
        if (AOperation == TOperation::opInsert && AComponent->Owner() == this)
            Note(QStringLiteral("told of ") + AComponent->ClassName());
    }

private:
    void Note(const QString& AWhat) {
        const bool loading = ComponentState().testFlag(TComponentStateFlag::csLoading);
        Log.push_back(AWhat + u' ' + (loading ? u'L' : u'-'));
    }
};

class StoredDescription : public testing::Test {
protected:
    // Registration lets the reader find TGadget by its class name; the globals are reset because
    // they outlive every test.
    void SetUp() override {
        RegisterClass(TGadget::StaticClassInfo());
        Log.clear();
        Destroyed = 0;
    }
};

TEST_F(StoredDescription, PropertiesApplyInOrderWhileLoadingThenLoadedRunsInCreationOrder) {
    const QString text = QStringLiteral("object Root: TGadget\n"
                                        "  Count = 3\n"
                                        "  Active = True\n"
                                        "  object First: TGadget\n"
                                        "    Partner = Second\n"
                                        "    Caption = 'one'\n"
                                        "  end\n"
                                        "  object Second: TGadget\n"
                                        "  end\n"
                                        "end\n");
    // Root is noted "created -", then Count and Active as "L". First is built ("-"), Root is told
    // of it, and Caption is set. Second is built, and only then is First's Partner set, since
    // Second did not exist when the Partner line was read. Each of the three Loaded calls then
    // runs in creation order, all still loading.
    std::unique_ptr<TComponent> root(ReadComponent(text, nullptr));
    // The owner is told of each newcomer after its constructor, so it sees its class.
    const std::vector<QString> expected = {
        "created -",         "Count L",   "Active L",  "created -",
        "told of TGadget L", "Caption L", "created -", "told of TGadget L",
        "Partner L",         "Loaded L",  "Loaded L",  "Loaded L",
    };
    EXPECT_EQ(Log, expected);
    auto* first = static_cast<TGadget*>(root->FindComponent(u"First"));
    ASSERT_NE(first, nullptr);
    // The forward reference resolves to the component created later.
    EXPECT_EQ(first->Partner, root->FindComponent(u"Second"));
    EXPECT_FALSE(first->ComponentState().testFlag(TComponentStateFlag::csLoading));
}

TEST_F(StoredDescription,
       WriterStoresWhatDiffersFromTheDefaultUnderItsConditionAndReadsBackTheSame) {
    // On the stack, so its owned children are freed with it.
    TGadget root(nullptr);
    root.SetName(QStringLiteral("Root"));
    root.Caption = QStringLiteral("hidden: Active is False");
    root.Options.Timeout = -1;
    auto* a = new TGadget(&root);
    a->SetName(QStringLiteral("A"));
    a->Active = true;
    a->Caption = QStringLiteral("it's\r\nnext\tline \u00e9");
    a->Styles = {QStringLiteral("fsBold"), QStringLiteral("fsItalic")};
    a->Provider = QStringLiteral("prSQL");
    a->Secret = QStringLiteral("s");
    auto* b = new TGadget(&root);
    b->SetName(QStringLiteral("B"));
    // Fields are set directly here, bypassing the logging setters.
    b->Count = 7;
    b->Partner = a;

    const QString text = WriteComponent(root);
    // Only values that differ from the defaults, and meet their conditions, appear. The quote in
    // Caption is doubled, CR, LF and tab become #13#10 and #9 outside the quotes, and é stays
    // inside them.
    EXPECT_EQ(text, QStringLiteral("object Root: TGadget\n"
                                   "  Options.Timeout = -1\n"
                                   "  object A: TGadget\n"
                                   "    Active = True\n"
                                   "    Caption = 'it''s'#13#10'next'#9'line \u00e9'\n"
                                   "    Styles = [fsBold, fsItalic]\n"
                                   "    Provider = prSQL\n"
                                   "    Secret = 's'\n"
                                   "  end\n"
                                   "  object B: TGadget\n"
                                   "    Count = 7\n"
                                   "    Partner = A\n"
                                   "  end\n"
                                   "end\n"));

    std::unique_ptr<TComponent> copy(ReadComponent(text, nullptr));
    // Writing the copy gives the same text, so the read restored every stored value.
    EXPECT_EQ(WriteComponent(*copy), text);
    auto* copyA = static_cast<TGadget*>(copy->FindComponent(u"A"));
    EXPECT_EQ(copyA->Caption, a->Caption);
    EXPECT_EQ(copyA->Secret, QStringLiteral("s"));
    EXPECT_EQ(static_cast<TGadget*>(copy->FindComponent(u"B"))->Partner, copyA);
}

TEST_F(StoredDescription, DefinedPropertyTakesTheValueAheadOfTheTableInEitherForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"Provider = prSQL", "identifier"},
        {"Provider = 'SQLOLEDB.1'", "text"},
    };
    // ProviderReadAs shows which stored form reached the defined reader.
    for (const auto& [line, form] : cases) {
        const QString text =
            QStringLiteral("object G: TGadget\n  %1\nend").arg(QLatin1StringView(line));
        std::unique_ptr<TComponent> root(ReadComponent(text, nullptr));
        EXPECT_EQ(static_cast<TGadget*>(root.get())->ProviderReadAs, QLatin1StringView(form))
            << line;
    }
}

TEST_F(StoredDescription, FaultsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"object G: TGadget\n  Count = 1\n", "Line 3: \"end\" expected"},
        {"object G: TGadget\n  Caption = 'open\nend", "Line 2: unterminated text"},
        {"object G: TGadget\n  Count = 12ab\nend", "Line 2: invalid number"},
        {"object G: TGadget\n  Count = ?\nend", "Line 2: value expected"},
        {"object G: TNoSuchClass\nend", "Line 1: Class TNoSuchClass not found"},
        {"object G: TGadget\n\n  Colour = 3\nend", "Line 3: Property Colour does not exist"},
        {"object G: TGadget\n  Version = '9'\nend", "Line 2: Property Version is read-only"},
        {"object G: TGadget\n  Partner = Nobody\nend", "Line 2: Component Nobody not found"},
        {"object G: TGadget\n  Caption.Size = 1\nend",
         "Line 2: Property Caption has no properties"},
        {"object G: TGadget\nend\nend", "Line 3: text after the final \"end\""},
        {"object G: TGadget\n  Active = 1\nend", "Invalid property value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            delete ReadComponent(QString::fromLatin1(text), nullptr);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(message)) << text;
        }
    }
    // Every gadget built during a failed read, including partly read ones, must have been
    // destroyed.
    const auto created = std::count_if(Log.begin(), Log.end(), [](const QString& AEntry) {
        return AEntry.startsWith(QLatin1StringView("created"));
    });
    EXPECT_EQ(Destroyed, created) << "every component created on the way is freed";
}

TEST_F(StoredDescription, AnErrorRaisedBySetterPassesUnchangedAndFreesWhatWasCreated) {
    const QString text = QStringLiteral("object Root: TGadget\n"
                                        "  object A: TGadget\n"
                                        "  end\n"
                                        "  object B: TGadget\n"
                                        "    Count = -1\n"
                                        "  end\n"
                                        "end\n");
    // Root, A and B are built before B's Count = -1 throws, and all three are freed.
    EXPECT_THROW(delete ReadComponent(text, nullptr), EGadgetError);
    EXPECT_EQ(Destroyed, 3);

    TGadget root(nullptr);
    Destroyed = 0;
    // With a given root, only the children read into it (A and B) are freed. The root is kept with
    // no components and with csLoading cleared.
    EXPECT_THROW(ReadComponentInto(text, root), EGadgetError);
    EXPECT_EQ(Destroyed, 2) << "the given root stays";
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_FALSE(root.ComponentState().testFlag(TComponentStateFlag::csLoading));
}

TEST_F(StoredDescription, ReadIntoAnExistingRootChecksItsClass) {
    TGadget root(nullptr);
    // The root takes its name and its properties from the text.
    ReadComponentInto(QStringLiteral("object Main: TGadget\n  Count = 2\nend"), root);
    EXPECT_EQ(root.Name(), QStringLiteral("Main"));
    EXPECT_EQ(root.Count, 2);

    TComponent plain(nullptr);
    // A plain TComponent is not the TGadget the text names, so the read fails with EReadError.
    EXPECT_THROW(ReadComponentInto(QStringLiteral("object Main: TGadget\nend"), plain), EReadError);
}

} // namespace
