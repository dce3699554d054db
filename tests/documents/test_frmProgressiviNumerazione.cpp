/*
 * Drives the window of the document counters through keys and toolbar actions, and compares what
 * it shows with the rows in "Numerazione Progressiva". The window moves between two states, which
 * the tests read through inStatoDati(): in key entry a type and series are chosen, in data entry
 * the number and date of that counter are edited. Counters that must exist beforehand are written
 * with AggiornaNumerazioneDocumento, while contatore() reads the table directly, so a result does
 * not depend on what the window believes. Answers to questions are queued in avvisi before the key
 * or action that raises them.
 */
#include "core/db/Query.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "documents/frmProgressiviNumerazione.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "controls/ui/TextBoxDate.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/SessioneDbTest.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class FinestraProgressivi : public SessioneDbTest
{
protected:
    FinestraProgressivi()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    void SetUp() override
    {
        // The base set-up comes first because the DELETE below already needs the db it prepares.
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests count on an empty table: a leftover row could be the one "Successivo" shows,
        // or fill a number expected to be blank.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Numerazione Progressiva\"")));
    }

    // The number and date of the counter, nullopt when it has no row.
    std::optional<std::pair<qint64, QVariant>> contatore(const QString &tipo, const QString &serie)
    {
        Query q(db);
        // A null QString may be bound as SQL NULL, and "Serie" = NULL matches no row, so a null
        // series is searched as an empty, non-null string.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Documento\", \"Data Documento\" FROM \"Numerazione "
                                            "Progressiva\" WHERE \"Tipo di Documento\" = ? AND \"Serie\" = ?"),
                             {tipo, serie.isNull() ? QStringLiteral("") : serie}));
        if (!q.next())
            return std::nullopt;
        return std::make_pair(qint64(q.valore(0).toDouble()), q.valore(1));
    }
};

// Type by the arrow key, series in lower case, number: Enter writes the counter and goes back
// to key entry; "Successivo" from key entry shows the last counter.
TEST_P(FinestraProgressivi, NuovoContatoreDaTastieraEPoiUltimo)
{
    auto *w = apriFinestra<frmProgressiviNumerazione>();
    auto *ddt = campo<QRadioButton>(w, "optTipoDoc0");
    // Focus arrives through the event loop, so the wait runs events, for three seconds at most,
    // until the first type has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ddt->hasFocus(); }, 3000));
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuNuovo"))->isEnabled());
    // Down moves the selection to the next radio button of the group, optTipoDoc1, whose counter
    // is stored below under "FI".
    QTest::keyClick(ddt, Qt::Key_Down);
    auto *fatture = campo<QRadioButton>(w, "optTipoDoc1");
    EXPECT_TRUE(fatture->isChecked());
    QTest::keyClick(fatture, Qt::Key_Tab);
    auto *serie = campo(w, "txtSerie");
    ASSERT_TRUE(serie->hasFocus());
    QTest::keyClicks(serie, QStringLiteral("b"));
    // Leaving the series completes the key: the window enters data entry, locks the type and shows
    // the series as "B".
    QTest::keyClick(serie, Qt::Key_Tab);
    auto *numero = campo(w, "txtNumeroDoc");
    ASSERT_TRUE(numero->hasFocus());
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_FALSE(fatture->isEnabled());
    EXPECT_EQ(serie->text(), QStringLiteral("B"));
    EXPECT_TRUE(numero->text().isEmpty()) << "no counter yet";
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    // The letter is typed on purpose: only the 7 may reach the table.
    QTest::keyClicks(numero, QStringLiteral("7x"));
    QTest::keyClick(numero, Qt::Key_Return);
    const auto scritto = contatore(QStringLiteral("FI"), QStringLiteral("B"));
    ASSERT_TRUE(scritto.has_value());
    EXPECT_EQ(scritto->first, 7);
    EXPECT_TRUE(scritto->second.isNull());
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ddt->hasFocus(); }, 3000));
    EXPECT_TRUE(ddt->isChecked());
    EXPECT_TRUE(serie->text().isEmpty());

    // With a second counter, DDT 4 without series, both directions can be tested: "Successivo"
    // lands on FI/B with 7, the last one, and "Precedente" steps back to DDT.
    ASSERT_TRUE(AggiornaNumerazioneDocumento(db, *TrovaTipoDocumento(QStringLiteral("DDT")), QString(), 4, {}));
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_TRUE(fatture->isChecked());
    EXPECT_EQ(serie->text(), QStringLiteral("B"));
    EXPECT_EQ(numero->text(), QStringLiteral("7"));
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_TRUE(ddt->isChecked());
    EXPECT_EQ(numero->text(), QStringLiteral("4"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// A counter shown, an invoice saved meanwhile by another workstation, a lower number typed:
// Enter asks, No keeps the document's number and the window where it was.
TEST_P(FinestraProgressivi, UnDocumentoSalvatoAltroveFaDomandarePrimaDiTornareIndietro)
{
    const auto &fattura = *TrovaTipoDocumento(QStringLiteral("FATTURA"));
    ASSERT_TRUE(AggiornaNumerazioneDocumento(db, fattura, QString(), 10, QDate(2025, 4, 1)));
    auto *w = apriFinestra<frmProgressiviNumerazione>();
    auto *ddt = campo<QRadioButton>(w, "optTipoDoc0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ddt->hasFocus(); }, 3000));
    QTest::keyClick(ddt, Qt::Key_Down);
    QTest::keyClick(campo<QRadioButton>(w, "optTipoDoc1"), Qt::Key_Tab);
    QTest::keyClick(campo(w, "txtSerie"), Qt::Key_Tab);
    auto *numero = campo(w, "txtNumeroDoc");
    ASSERT_EQ(numero->text(), QStringLiteral("10"));

    // A second connection with the same parameters plays the other workstation. It moves the
    // counter from 10 to 11 after the window has read 10, so the window now holds an outdated
    // value.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    ASSERT_TRUE(AggiornaNumerazioneDocumento(altra, fattura, QString(), 11, QDate(2025, 4, 2)));
    altra.chiudi();

    // Selecting the text first makes the 9 replace the 10 instead of being added to it.
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("9"));
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(numero, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_TRUE(avvisi.voci.at(0).testo.startsWith(QStringLiteral("Il record è stato variato")));
    // A missing row counts as 0 here, so the comparison fails cleanly instead of reading an empty
    // optional.
    EXPECT_EQ(contatore(QStringLiteral("FI"), QString()).value_or(std::make_pair(0, QVariant())).first, 11);
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(numero->text(), QStringLiteral("9"));

    // The refused 9 is still in the field, so a second Enter asks again, and this time Yes writes
    // 9 over the stored 11.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_EQ(contatore(QStringLiteral("FI"), QString()).value_or(std::make_pair(0, QVariant())).first, 9);
    EXPECT_FALSE(w->inStatoDati());
}

// A counter shown and its number typed over: "Ripristina" shows the stored one again; "Cancella"
// asks, then removes the counter and goes back to key entry.
TEST_P(FinestraProgressivi, RipristinaECancella)
{
    ASSERT_TRUE(AggiornaNumerazioneDocumento(db,
                                             *TrovaTipoDocumento(QStringLiteral("PREVENTIVO")),
                                             QStringLiteral("Q"),
                                             21,
                                             QDate(2025, 6, 30)));
    auto *w = apriFinestra<frmProgressiviNumerazione>();
    auto *ddt = campo<QRadioButton>(w, "optTipoDoc0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ddt->hasFocus(); }, 3000));
    // This is the only counter in the table, so "Successivo" must reach it whatever the sort
    // order.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoDoc4")->isChecked());
    auto *numero = campo(w, "txtNumeroDoc");
    ASSERT_EQ(numero->text(), QStringLiteral("21"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataDoc")->data(), QDate(2025, 6, 30));
    numero->setFocus();
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("3"));

    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuRipristina"))->trigger();
    EXPECT_EQ(avvisi.testi().value(0), QStringLiteral("I dati sono stati modificati.\nVuoi ripristinare?"));
    EXPECT_EQ(numero->text(), QStringLiteral("21"));
    EXPECT_TRUE(w->inStatoDati());

    // Clears the messages and answers of the restore step before the deletion is tried.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_TRUE(contatore(QStringLiteral("PC"), QStringLiteral("Q")).has_value()) << "No keeps it";
    // After No the counter is still shown, so "Cancella" can be triggered again without loading it
    // anew.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_FALSE(contatore(QStringLiteral("PC"), QStringLiteral("Q")).has_value());
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_TRUE(ddt->isChecked());
    EXPECT_TRUE(numero->text().isEmpty());
}

// Every kind of document and every field has an Alt letter of its own that reaches it.
TEST_P(FinestraProgressivi, OgniCampoHaLaSuaLettera)
{
    auto *w = apriFinestra<frmProgressiviNumerazione>();
    auto *ddt = campo<QRadioButton>(w, "optTipoDoc0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ddt->hasFocus(); }, 3000));
    // The helpers return lists of the labels or boxes at fault, so a failed comparison prints
    // which ones they are.
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraProgressivi);

} // namespace
