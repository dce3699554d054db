/*
 * Runs a master-data window from end to end against a database table: entering a code, editing,
 * saving with Enter, moving between rows, deleting, restoring and leaving with Esc. FinestraMinima
 * adds to the window base little more than the fields and their columns. The fixture opens the
 * session before a test builds its window, since the window takes its database from there. The
 * tests act through keys and tools as a user would, then look at the widgets, the stored row or
 * the recorded questions.
 */
#include "controls/frmAnagraficaBase.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "support/DbTest.h"
#include "support/Finestre.h"
#include "support/Righe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Shared by the window and by the fixture's helpers, so that both sides speak of the same rows.
const QString TabellaMinima = QStringLiteral("Anagrafica Agenti");
const QString ChiaveMinima = QStringLiteral("Codice Agente");

// The smallest master window: a key, a description, a text and a check box on the agents'
// table, with no rules of its own; it counts what the base hands to its hooks.
class FinestraMinima final : public frmAnagraficaBase
{
public:
    // Needs an open session: the database is taken from Sessione::corrente() while the base is
    // being built.
    FinestraMinima()
        : frmAnagraficaBase(QStringLiteral("frmMinima"),
                            QStringLiteral("Finestra minima"),
                            std::make_unique<AnagraficaBase>(Sessione::corrente().database(),
                                                             TabellaMinima,
                                                             ChiaveMinima))
    {
        auto *l = new QFormLayout(contenuto());
        // Names the field, and the label when a name is given, then adds both as a row of the
        // form. The labels of the key and of the description are handed to the base with their
        // fields; the other two are not used again and stay unnamed.
        auto riga = [&](QWidget *campo, const char *nome, const char *etichetta, const char *nomeEtichetta = nullptr) {
            campo->setObjectName(QString::fromLatin1(nome));
            auto *e = new QLabel(QString::fromLatin1(etichetta));
            if (nomeEtichetta)
                e->setObjectName(QString::fromLatin1(nomeEtichetta));
            l->addRow(e, campo);
            return e;
        };
        codice = new QLineEdit;
        descrizione = new QLineEdit;
        indirizzo = new QLineEdit;
        fisica = new QCheckBox;
        QLabel *lblCod = riga(codice, "txtCodice", "Codice", "lblCod");
        QLabel *lblDes = riga(descrizione, "txtDescrizione", "Ragione sociale", "lblDes");
        riga(indirizzo, "txtIndirizzo", "Indirizzo");
        riga(fisica, "chkPersonaFisica", "Persona fisica");
        // The key is declared and not bound with lega: its column already went to AnagraficaBase
        // as ChiaveMinima. The other three fields are tied to their columns one by one.
        dichiaraChiave(codice, lblCod);
        dichiaraDescrizione(descrizione, lblDes);
        lega(descrizione, QStringLiteral("Ragione Sociale"));
        lega(indirizzo, QStringLiteral("Indirizzo"));
        lega(fisica, QStringLiteral("Persona Fisica"));
        // Comes last, when the fields exist and are bound.
        Azzera_Campi();
    }

    QLineEdit *codice;
    QLineEdit *descrizione;
    QLineEdit *indirizzo;
    QCheckBox *fisica;
    // Grows when a code has no stored row, while caricate collects the rows that were found.
    // Together they let a test tell a new record from a loaded one.
    int nuovi = 0;
    QList<QVariantMap> caricate;

protected:
    void nuovoRecord() override { ++nuovi; }
    void dopoCaricamento(const QVariantMap &riga) override { caricate << riga; }
};

class FinestraAnagraficaBase : public DbTest
{
protected:
    // A skip or a fatal failure inside DbTest::SetUp leaves that function, not this one. Without
    // the check the session would be opened on a database that is not ready.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        apriSessione();
    }

    // The fatal assertion needs a void function, and it ends this helper, not the test that called
    // it.
    void agente(const QString &codice, const QString &ragione)
    {
        ASSERT_TRUE(
            inserisciRiga(db, TabellaMinima, {{ChiaveMinima, codice}, {QStringLiteral("Ragione Sociale"), ragione}}));
    }
    // Gives a marker text when no row has that code, so that a deleted row is not mistaken for an
    // empty column.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        return valoreDi(db, TabellaMinima, colonna, ChiaveMinima, codice, QStringLiteral("<nessuna riga>"));
    }
    static bool attivo(FinestraMinima *w, const char *strumento)
    {
        return w->strumento(QLatin1String(strumento))->isEnabled();
    }
    // Enter where the focus is, as the user presses it.
    static void invio() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraAnagraficaBase);

// Key entry opens the window; a code with no row enters the data state as a new record, the
// other fields usable and the delete tool off; Enter saves it and goes back to key entry.
TEST_P(FinestraAnagraficaBase, StatiDallaChiaveAiDatiEIndietro)
{
    auto w = apri<FinestraMinima>();
    EXPECT_TRUE(w->codice->hasFocus());
    EXPECT_NE(StatoForm::tag(w.get()), StatoForm::Dati);
    EXPECT_FALSE(w->indirizzo->isEnabled());
    EXPECT_TRUE(attivo(w.get(), "mnuPrecedente"));
    EXPECT_TRUE(attivo(w.get(), "mnuSuccessivo"));
    // Off until a record is on show; the two moves above are on because they can start from key
    // entry.
    for (const char *n : {"mnuNuovo", "mnuCancella", "mnuRipristina"})
        EXPECT_FALSE(attivo(w.get(), n)) << n;

    // The blanks around the code are dropped and its case is kept: n1, not N1.
    digitaCodice(w->codice, QStringLiteral(" n1 "));
    EXPECT_EQ(w->codice->text(), QStringLiteral("n1"));
    EXPECT_EQ(StatoForm::tag(w.get()), StatoForm::Dati);
    EXPECT_FALSE(w->codice->isEnabled());
    EXPECT_TRUE(w->descrizione->hasFocus());
    EXPECT_TRUE(w->indirizzo->isEnabled());
    // With no row, nuovoRecord has run and dopoCaricamento has not. variato is still false a few
    // lines below: entering a code is not a change to the record.
    EXPECT_EQ(w->nuovi, 1);
    EXPECT_TRUE(w->caricate.isEmpty());
    EXPECT_FALSE(attivo(w.get(), "mnuCancella"));
    EXPECT_TRUE(attivo(w.get(), "mnuNuovo"));
    EXPECT_TRUE(attivo(w.get(), "mnuRipristina"));
    EXPECT_FALSE(w->variato());

    QTest::keyClicks(w->descrizione, QStringLiteral("Rossi"));
    EXPECT_TRUE(w->variato());
    scrivi(w.get(), "txtIndirizzo", QStringLiteral("Via Roma 1"));
    w->fisica->click();
    invio();
    // Enter saves the new record without asking; if something was asked after all, its text is
    // printed with the failure.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("n1"), QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Rossi"));
    EXPECT_EQ(valore(QStringLiteral("n1"), QStringLiteral("Indirizzo")).toString(), QStringLiteral("Via Roma 1"));
    // Read with toInt, which gives 1 for a true boolean as for an integer 1, so the check does not
    // depend on how the engine hands the column back.
    EXPECT_EQ(valore(QStringLiteral("n1"), QStringLiteral("Persona Fisica")).toInt(), 1);
    EXPECT_TRUE(w->codice->hasFocus());
    EXPECT_TRUE(w->codice->text().isEmpty());
    EXPECT_TRUE(w->descrizione->text().isEmpty());
    EXPECT_FALSE(w->fisica->isChecked());
    EXPECT_NE(StatoForm::tag(w.get()), StatoForm::Dati);
    EXPECT_FALSE(w->variato());

    // The stored row loads again from its code, its values handed to the hook.
    digitaCodice(w->codice, QStringLiteral("n1"));
    EXPECT_EQ(w->descrizione->text(), QStringLiteral("Rossi"));
    EXPECT_EQ(w->indirizzo->text(), QStringLiteral("Via Roma 1"));
    EXPECT_TRUE(w->fisica->isChecked());
    // Asserted because the next line indexes the list. nuovi stays at 1 afterwards: a code that
    // has a row does not count as new.
    ASSERT_EQ(w->caricate.size(), 1);
    EXPECT_EQ(w->caricate[0].value(QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Rossi"));
    EXPECT_EQ(w->nuovi, 1);
    EXPECT_TRUE(attivo(w.get(), "mnuCancella"));
    EXPECT_FALSE(w->variato());
}

// Delete and restore each ask first and do nothing on No (their default); Yes deletes the row
// and goes back to key entry, or shows the stored row again.
TEST_P(FinestraAnagraficaBase, CancellaERipristinaChiedonoPrima)
{
    agente(QStringLiteral("A1"), QStringLiteral("Bianchi"));
    auto w = apri<FinestraMinima>();
    digitaCodice(w->codice, QStringLiteral("A1"));
    ASSERT_EQ(w->descrizione->text(), QStringLiteral("Bianchi"));

    // The old text is selected so that the keys replace it; otherwise both names would end up in
    // the field.
    w->descrizione->setFocus(Qt::OtherFocusReason);
    w->descrizione->selectAll();
    QTest::keyClicks(w->descrizione, QStringLiteral("Verdi"));
    // No answer is scripted for the first try, so the proposed No applies and the typed Verdi
    // survives.
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("I dati sono stati modificati.\nVuoi ripristinare?")});
    EXPECT_EQ(w->descrizione->text(), QStringLiteral("Verdi"));
    EXPECT_TRUE(w->variato());
    // Forgets the first question before Yes is scripted. The second try brings back the stored
    // Bianchi and clears the change mark, but stays in the data state.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_EQ(w->descrizione->text(), QStringLiteral("Bianchi"));
    EXPECT_FALSE(w->variato());
    EXPECT_EQ(StatoForm::tag(w.get()), StatoForm::Dati);

    avvisi.azzera();
    // The same pattern for delete: unanswered, the row and the data state remain; with Yes the
    // lookup falls back on its marker text and the window returns to an empty key entry.
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?")});
    EXPECT_EQ(valore(QStringLiteral("A1"), QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(StatoForm::tag(w.get()), StatoForm::Dati);
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(valore(QStringLiteral("A1"), QStringLiteral("Ragione Sociale")).toString(),
              QStringLiteral("<nessuna riga>"));
    EXPECT_NE(StatoForm::tag(w.get()), StatoForm::Dati);
    EXPECT_TRUE(w->codice->hasFocus());
    EXPECT_TRUE(w->descrizione->text().isEmpty());
}

// From key entry the moves start at the ends; past the last row there is only a beep.
TEST_P(FinestraAnagraficaBase, PrecedenteESuccessivo)
{
    agente(QStringLiteral("A1"), QStringLiteral("Primo"));
    agente(QStringLiteral("B2"), QStringLiteral("Secondo"));
    auto w = apri<FinestraMinima>();
    // From key entry the next tool opens the last row, B2, not the first. The previous tool then
    // reaches A1, and a further press has nowhere to go and leaves A1 on show.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(w->codice->text(), QStringLiteral("B2"));
    EXPECT_EQ(w->descrizione->text(), QStringLiteral("Secondo"));
    EXPECT_EQ(StatoForm::tag(w.get()), StatoForm::Dati);
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(w->codice->text(), QStringLiteral("A1"));
    EXPECT_EQ(w->descrizione->text(), QStringLiteral("Primo"));
    // Counted as a difference, so that beeps from the steps before do not matter.
    const int beep = avvisi.beep_;
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(avvisi.beep_, beep + 1);
    EXPECT_EQ(w->codice->text(), QStringLiteral("A1"));
}

// Esc closes the window; with changes it asks first: Yes saves and closes, No closes without
// saving, Cancel keeps the window open with what was typed.
TEST_P(FinestraAnagraficaBase, EscChiudeChiedendoDiSalvare)
{
    agente(QStringLiteral("A1"), QStringLiteral("Bianchi"));
    // aperta tells whether the window is still on screen after Esc, salvato which name the table
    // then holds; an empty risposta goes with the case where no question is expected.
    struct Caso
    {
        const char *nome;
        bool cambia;
        std::optional<Avvisi::Risposta> risposta;
        bool aperta;
        const char *salvato;
    };
    const Caso casi[] = {
        {"senza modifiche", false, std::nullopt, false, "Bianchi"},
        {"si", true, Avvisi::Risposta::Si, false, "Verdi"},
        {"no", true, Avvisi::Risposta::No, false, "Bianchi"},
        {"annulla", true, Avvisi::Risposta::Annulla, true, "Bianchi"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The case "si" leaves Verdi in the table, so each round puts Bianchi back before it opens
        // its own window.
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Agenti\" SET \"Ragione Sociale\" = 'Bianchi'")));
        avvisi.azzera();
        auto w = apri<FinestraMinima>();
        digitaCodice(w->codice, QStringLiteral("A1"));
        ASSERT_TRUE(w->descrizione->hasFocus());
        if (c.cambia) {
            w->descrizione->selectAll();
            QTest::keyClicks(w->descrizione, QStringLiteral("Verdi"));
        }
        if (c.risposta)
            avvisi.rispondi(*c.risposta);
        QTest::keyClick(w->descrizione, Qt::Key_Escape);
        // The question depends on a change: a record opened and left as it was closes without one.
        EXPECT_EQ(avvisi.testi(),
                  c.cambia ? QStringList{QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")}
                           : QStringList());
        EXPECT_EQ(w->isVisible(), c.aperta);
        EXPECT_EQ(valore(QStringLiteral("A1"), QStringLiteral("Ragione Sociale")).toString(),
                  QString::fromLatin1(c.salvato));
        // Cancel must not lose the typing: the field still shows Verdi while the table holds
        // Bianchi.
        if (c.aperta) {
            EXPECT_EQ(w->descrizione->text(), QStringLiteral("Verdi"));
        }
    }
}

} // namespace
