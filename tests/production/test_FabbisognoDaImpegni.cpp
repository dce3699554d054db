/*
 * Checks how customer commitments are searched, how their rows are handed to the requirements
 * window, and how the job description is built from them. SetUp writes one fixed set of
 * commitments, and the tests compare what comes back with the Riga constants, which are the exact
 * list lines. The first three tests call FabbisognoDaImpegni directly. The last one drives the
 * same path through the dialog by key presses, so its results rest on the search order, the row
 * filter and the description that the earlier tests pin down.
 */
#include "production/FabbisognoDaImpegni.h"

#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "production/DatiDistinte.h"
#include "production/frmFabbisogno.h"
#include "rules/RicercheDocumenti.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

namespace {

// Commitments of customer C00001: 5 (no series, 01/03/2025: P 2, a "-D" row, Q 3, "-F", S 0),
// 7/B (02/03/2025, "Ferramenta Bianchi Srl", fulfilment 15/04/2025: P 4), 8 (a row partly
// shipped), 9 (shipped whole) and 1234567 (P 1). Price lists "01" and "02".
class FabbisognoDaImpegniTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the writes below need its database. A skip or fatal failure
        // in it only returns from the base method, so it has to be tested for here, or the writes
        // would still run.
        FinestreProduzioneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Leaves 01 and 02 as the only price lists, because the keyboard test reaches 01 by a
        // fixed number of key presses.
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
        for (const char *n : {"01", "02"})
            eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") "
                                    "VALUES (?, 'Listino')"),
                     {QString::fromLatin1(n)});
        for (const char *a : {"P", "Q", "S"})
            articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
        // The number after the two dates is the movement number, by which the updates below find
        // the rows. Row numbers start at 0, so in commitment 8 row 0 is P and row 1 is Q.
        scriviImpegno(db,
                      5,
                      QString(),
                      QDate(2025, 3, 1),
                      QDate(),
                      501,
                      {{QStringLiteral("P"), 2},
                       {QStringLiteral("-D"), 0},
                       {QStringLiteral("Q"), 3},
                       {QStringLiteral("-F"), 0},
                       {QStringLiteral("S"), 0}});
        scriviImpegno(db, 7, QStringLiteral("B"), QDate(2025, 3, 2), QDate(2025, 4, 15), 502, {{QStringLiteral("P"), 4}});
        // Gives commitment 7 a name of its own in the header, different from the other commitments
        // of C00001 and long enough to be cut both in the list line and in the job description.
        eseguiOk(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Ragione Sociale\" = 'Ferramenta Bianchi Srl' "
                                "WHERE \"Numero\" = 7"));
        scriviImpegno(db,
                      8,
                      QString(),
                      QDate(2025, 5, 1),
                      QDate(),
                      503,
                      {{QStringLiteral("P"), 5}, {QStringLiteral("Q"), 1}});
        scriviImpegno(db, 9, QString(), QDate(2025, 6, 1), QDate(), 504, {{QStringLiteral("Q"), 2}});
        scriviImpegno(db, 1234567, QString(), QDate(2025, 7, 1), QDate(), 505, {{QStringLiteral("P"), 1}});
        // Ships 2 of the 5 P and none of the Q, which makes commitment 8 "Parz.Ev.".
        eseguiOk(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 2 WHERE \"Numero Movimento\" "
                                "= 503 AND \"Numero Riga\" = 0"));
        // Ships the whole quantity of commitment 9's single row, 2 of 2, so it becomes "Evaso" and
        // shows only when all states are asked for.
        eseguiOk(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 2 WHERE \"Numero Movimento\" "
                                "= 504"));
    }

    // Runs one search and returns its lines, checking each on the way. A failed search is reported
    // and then treated as an empty list, so the caller's comparison still runs.
    QStringList righeLista(const SelezioneImpegni &s, bool tutti)
    {
        const auto l = FabbisognoDaImpegni(db).Ricerca(s, tutti);
        EXPECT_TRUE(l.has_value()) << db.ultimoErrore().descrizione.toStdString();
        QStringList r;
        for (const auto &i : l.value_or(QList<ImpegnoFabbisogno>{})) {
            EXPECT_EQ(i.riga().size(), 74);
            // The state as the single-commitment check gives it.
            EXPECT_EQ(i.stato, GetRigheImpegnoDocumento(db, QString::number(i.numero), i.serie, QStringLiteral("I")))
                << i.numero;
            r << i.riga();
        }
        return r;
    }
};

// Columns are padded to fixed widths: code 6, name 20, number 6 and series 6 both aligned right,
// date 10, state, then fulfilment date or blanks. With the separators this makes 74 characters. In
// Riga7 the name stops after 20, at "Ferramenta Bianchi S".
const QString Riga5 = QStringLiteral("C00001 Cliente Uno               5        01/03/2025 Inevaso              ");
const QString Riga7 = QStringLiteral("C00001 Ferramenta Bianchi S      7      B 02/03/2025 Inevaso   15/04/2025 ");
const QString Riga8 = QStringLiteral("C00001 Cliente Uno               8        01/05/2025 Parz.Ev.             ");
const QString Riga9 = QStringLiteral("C00001 Cliente Uno               9        01/06/2025 Evaso                ");
// The line keeps the first six digits of 1234567, while the number held in the result stays whole,
// as the description test shows.
const QString RigaLunga = QStringLiteral("C00001 Cliente Uno          123456        01/07/2025 Inevaso              ");

// The list's lines under each selection: fully shipped commitments only with "Tutti", numbers
// over six digits cut in the line, series sought in upper case.
TEST_P(FabbisognoDaImpegniTest, RicercaPerSelezione)
{
    struct Caso
    {
        const char *nome;
        SelezioneImpegni selezione;
        bool tutti;
        QStringList attese;
    };
    // An "x" as first number counts as no lower limit while the 7 still holds, giving 5 and 7.
    // Date limits include both ends: 2 March takes in 7/B and 1 May takes in 8. A fulfilment range
    // leaves out commitments that have no such date.
    const Caso casi[] = {
        {"tutto vuoto", selezioneImpegni(), false, {Riga5, Riga7, Riga8, RigaLunga}},
        {"tutti gli stati", selezioneImpegni(), true, {Riga5, Riga7, Riga8, Riga9, RigaLunga}},
        {"numeri", selezioneImpegni(QStringLiteral("6"), QStringLiteral("9")), true, {Riga7, Riga8, Riga9}},
        {"numero non valido", selezioneImpegni(QStringLiteral("x"), QStringLiteral("7")), false, {Riga5, Riga7}},
        {"serie", selezioneImpegni({}, {}, QStringLiteral("b")), false, {Riga7}},
        {"date impegno", selezioneImpegni({}, {}, {}, QDate(2025, 3, 2), QDate(2025, 5, 1)), false, {Riga7, Riga8}},
        {"date evasione", selezioneImpegni({}, {}, {}, {}, {}, QDate(2025, 4, 15), QDate(2025, 4, 15)), false, {Riga7}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(righeLista(c.selezione, c.tutti), c.attese) << c.nome;
}

// The rows handed over keep their order and quantities; discount and note rows stay behind.
TEST_P(FabbisognoDaImpegniTest, RigheDellImpegno)
{
    FabbisognoDaImpegni f(db);
    // Of the five rows written only "-D" is dropped. "-F" and the zero quantity of S are still
    // handed over, and it is the window that turns them away.
    const auto r = f.CaricaRigheImpegno(5, QString());
    ASSERT_TRUE(r.has_value());
    QStringList testi;
    for (const auto &x : *r)
        testi << x.articolo + QLatin1Char(' ') + QString::number(x.quantita);
    EXPECT_EQ(testi, (QStringList{"P 2", "Q 3", "-F 0", "S 0"}));
    // The series is given in lower case and must still find 7/B.
    const auto b = f.CaricaRigheImpegno(7, QStringLiteral("b"));
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(b->size(), 1);
    EXPECT_EQ(b->first().quantita, 4);
    // The rows are looked up by the full seven-digit number, not by the six digits the list line
    // shows.
    const auto lungo = f.CaricaRigheImpegno(1234567, QString());
    ASSERT_TRUE(lungo.has_value());
    EXPECT_EQ(lungo->size(), 1);
}

// Commitments 5 (no series) and 7/B: each named with its date and the customer reference (the
// code and the name's first 13 characters), a comma between them and none at the end.
TEST_P(FabbisognoDaImpegniTest, DescrizioneDelLavoro)
{
    // The range 5 to 7 returns exactly two commitments, since none is numbered 6.
    const auto l = FabbisognoDaImpegni(db).Ricerca(selezioneImpegni(QStringLiteral("5"), QStringLiteral("7")), false);
    ASSERT_TRUE(l.has_value());
    ASSERT_EQ(l->size(), 2);
    EXPECT_EQ(FabbisognoDaImpegni::DescrizioneCommessa(*l),
              QStringLiteral("Impegno n. 5 del 01/03/2025 rif.C00001 Cliente Uno,Impegno n. 7/B del 02/03/2025 "
                             "rif.C00001 Ferramenta Bi"));
    const auto lungo = FabbisognoDaImpegni(db).Ricerca(selezioneImpegni(QStringLiteral("1234567")), false);
    ASSERT_TRUE(lungo.has_value());
    EXPECT_EQ(FabbisognoDaImpegni::DescrizioneCommessa(*lungo),
              QStringLiteral("Impegno n. 1234567 del 01/07/2025 rif.C00001 Cliente Uno"));
}

// From the requirements window by keys: the first price list and "Solo articolo" chosen, Enter
// searches, Space picks 5 and 7/B, Enter loads. Each row passes the window's own entry: "-F" only
// beeps, the quantity 0 is refused with its message; the job description is replaced.
TEST_P(FabbisognoDaImpegniTest, DallaFinestraDaTastiera)
{
    auto *w = apriFinestra<frmFabbisogno>();
    // An old text makes both outcomes visible: it must survive Esc and be gone after a load.
    campo(w, "txtDescrizioneCommessa")->setText(QStringLiteral("vecchia"));
    auto *strumento = w->findChild<QAction *>(QStringLiteral("mnuCaricaDaImpegni"));
    ASSERT_NE(strumento, nullptr);
    EXPECT_TRUE(strumento->isEnabled());

    // "Esci" changes nothing; Elabora with nothing chosen asks for a commitment.
    quandoAppare(QStringLiteral("frmFabbisognoDaImpegni"), [](QWidget *d) {
        auto *lista = campo<QListWidget>(d, "lstRicerca");
        lista->setFocus(Qt::OtherFocusReason);
        // Enter with nothing picked gives the warning and leaves the dialog open, so the Esc that
        // follows goes to whatever holds the focus by then.
        QTest::keyClick(lista, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The handler above has to be registered before this, because the trigger is what leads to the
    // dialog it waits for.
    strumento->trigger();
    mostra(w);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Selezionare almeno un impegno.")));
    EXPECT_TRUE(w->righe().isEmpty());
    EXPECT_EQ(campo(w, "txtDescrizioneCommessa")->text(), QStringLiteral("vecchia"));

    avvisi.azzera();
    // Beeps are compared as a difference from this count, so earlier ones do not matter.
    const int beep = avvisi.beep_;
    QStringList righe;
    quandoAppare(QStringLiteral("frmFabbisognoDaImpegni"), [&righe](QWidget *d) {
        auto *valori = campo<QComboBox>(d, "cmbTipoValorizzazione");
        valori->setFocus(Qt::OtherFocusReason);
        // Four steps down end on price list 01, which the loaded rows show below as their
        // valuation. A change to the combo's entries would shift this count.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(valori, Qt::Key_Down);
        QTest::keyClick(valori, Qt::Key_Tab);
        // Tab has moved to the next control, where two steps down choose "Solo articolo", read
        // back below as unload kind N.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto *numero = campo(d, "txtDaNumero");
        numero->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(numero, Qt::Key_Return);
        auto *lista = campo<QListWidget>(d, "lstRicerca");
        // The lines are copied while the dialog is still open, for comparison after it has closed.
        for (int i = 0; i < lista->count(); ++i)
            righe << lista->item(i)->text();
        // Space marks the current line, commitment 5. Down moves to 7/B, the second Space marks
        // that too, and Enter loads both.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    strumento->trigger();
    mostra(w);
    EXPECT_EQ(righe, (QStringList{Riga5, Riga7, Riga8, RigaLunga}));
    // Commitment 5 hands over P, Q, "-F" and S, and 7/B hands over P. Of these five rows the
    // window accepts three.
    ASSERT_EQ(w->righe().size(), 3);
    QStringList lette;
    for (const auto &r : w->righe())
        lette << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(r.distinta.codice)
                     .arg(r.distinta.quantita)
                     .arg(r.distinta.tipoValorizzazione, r.distinta.tipoScarico, r.testoScarico);
    // The two P rows stay apart as 2 and 4, in commitment order, and are not added up to 6.
    EXPECT_EQ(lette, (QStringList{"P 2 01 N Solo articolo", "Q 3 01 N Solo articolo", "P 4 01 N Solo articolo"}));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Introdurre la quantità da produrre.")));
    EXPECT_EQ(avvisi.beep_ - beep, 2); // "-F" and the quantity 0
    EXPECT_EQ(campo(w, "txtDescrizioneCommessa")->text(),
              QStringLiteral("Impegno n. 5 del 01/03/2025 rif.C00001 Cliente Uno,Impegno n. 7/B del 02/03/2025 "
                             "rif.C00001 Ferramenta Bi"));
    // After the load the entry field is empty and has the focus, ready for the next item.
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceArticolo"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FabbisognoDaImpegniTest);

} // namespace
