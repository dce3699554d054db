/*
 * Checks that saving a document whose rows come from commitments (type I) fulfils them: a
 * fulfilment movement joins the document's own, the commitment rows' fulfilled quantity rises and
 * the committed stock falls; a change redoes this and a delete takes it back. Tests build a DDT or
 * invoice from daImpegno rows with nuovoDdt, save it and compare ledger, commitment rows and
 * stock, with evaseComeIMovimenti and progressiviComeIlRicalcolo as shared checks. Others fail
 * single statements, mix random operations or use a second connection. The two-workstation test
 * starts this same executable twice, and the plain test at the end does the saving there, set up
 * through environment variables.
 */
#include "ProvaEvasioneImpegni.h"

#include "core/RecordCondivisi.h"
#include "documents/CaricoScaricoOrdImp.h"
#include "documents/EvasioneImpegni.h"
#include "documents/SelezioneEvasioneImpegni.h"
#include "documents/VarLotti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {

// Adds nothing to the shared fixture; a class of its own gives these tests their suite name, which
// the instantiation at the end of the namespace needs.
class EvasioneImpegniTest : public ProvaEvasioneImpegni
{};

// Three rows from a commitment (one in another unit, one descriptive) and one typed by hand:
// nothing while the DDT is built or abandoned; at its save one fulfilment movement of three rows
// and the fulfilled quantities; a change redoes it, the delete undoes it.
TEST_P(EvasioneImpegniTest, RegistrataAlSalvataggioRifattaEStornata)
{
    impegno(5, QStringLiteral("A"), {{"ART1", 10}, {"ART2", 6}, {"-D", 0}});
    // Row 0 starts from Null instead of 0. In SQL Null + 6 is Null, so a save that simply added to
    // the column would lose the first fulfilment; the check after the save expects 6.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = NULL WHERE \"Tipo documento\" = 'I' "
                          "AND \"Numero Riga\" = 0"));
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 10);

    // Rows 0 to 2 point at rows 0 to 2 of commitment 5/A; the last argument of the second one is
    // its unit factor. The ART3 row has no origin, so it must be missing from the fulfilment
    // movement while staying on the DDT.
    const QList<RigaDocumento> righe{daImpegno(QStringLiteral("ART1"), 6, 5, QStringLiteral("A"), 0),
                                     daImpegno(QStringLiteral("ART2"), 12, 5, QStringLiteral("A"), 1, 2),
                                     daImpegno(QStringLiteral("-D"), 0, 5, QStringLiteral("A"), 2),
                                     riga(QStringLiteral("ART3"), 5, 10)};
    // Built and abandoned: nothing recorded.
    {
        auto abbandonato = nuovoDdt(righe);
        const QStringList prima = istantanea();
        // azzera also clears the fulfilment flag, so a document reused after it has to be told
        // again that it fulfils commitments.
        abbandonato->azzera();
        EXPECT_FALSE(abbandonato->evasioneImpegni());
        EXPECT_EQ(istantanea(), prima);
    }

    auto d = nuovoDdt(righe);
    d->testata().cambio = 0;
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // Kept for the end of the test: after the delete, the fulfilment rows are looked up under this
    // number, when the document can no longer be asked for it.
    const qint32 mov = d->testata().numeroMovimento;
    EXPECT_EQ(righeEvasione(mov),
              (QStringList{QStringLiteral("0 006 6/1 I5.0 x1 s0"),
                           QStringLiteral("1 006 12/2 I5.1 x1 s0"),
                           QStringLiteral("2 006 0/1 I5.2 x1 s0")}));
    // A Null fulfilled quantity reads 0; 12 in a unit of 2 fulfils 6.
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 0).toDouble(), 6);
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 1).toDouble(), 6);
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 2).toDouble(), 0);
    // 10 committed less 6 fulfilled leaves 4. Further down, lowering the row to 3 gives 7, and the
    // delete gives back the full 10.
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 4);
    // The save has to stamp the commitment's header too, not just its rows: another window holding
    // commitment 5/A finds out from this mark that it changed. The window token 7 in it differs
    // from the 8 used for the reload below.
    const auto marca = LeggiMarca(db,
                                  {QStringLiteral("Impegni da Clienti"),
                                   {QStringLiteral("Numero"), QStringLiteral("Serie")},
                                   {5.0, QStringLiteral("A")}});
    ASSERT_TRUE(marca);
    EXPECT_EQ(marca->hWnd, 7);
    evaseComeIMovimenti();

    // Loaded again in another window, the first row lowered to 3 and the second dropped.
    DocumentoVendita l(db, QStringLiteral("DDT"), 8);
    l.caricaParametri();
    ASSERT_EQ(l.carica(d->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    // The flag is not set on a document read back, yet the save below still has to redo the
    // fulfilment. A change therefore can't depend on the flag alone to know that commitments are
    // involved.
    EXPECT_FALSE(l.evasioneImpegni());
    RigaDocumento prima = l.righe().at(0);
    prima.quantita = 3;
    ASSERT_TRUE(l.sostituisciRiga(0, prima));
    // With ART2 gone, the descriptive row moves up to row 1 of the movement but still points at
    // commitment row 2, hence "1 006 0/0 I5.2" below. The origin must never be derived from the
    // position in the document. Commitment row 1 goes back from 6 to 0.
    l.eliminaRiga(1);
    ASSERT_TRUE(l.salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righeEvasione(l.testata().numeroMovimento),
              (QStringList{QStringLiteral("0 006 3/1 I5.0 x1 s0"), QStringLiteral("1 006 0/0 I5.2 x1 s0")}));
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 0).toDouble(), 3);
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 1).toDouble(), 0);
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 7);
    evaseComeIMovimenti();

    ASSERT_TRUE(l.elimina());
    EXPECT_TRUE(righeEvasione(mov).isEmpty());
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 0).toDouble(), 0);
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 10);
    EXPECT_EQ(impegnato(QStringLiteral("ART2")), 6);
    evaseComeIMovimenti();
    progressiviComeIlRicalcolo();
}

// A row added above a fulfilled commitment row: the fulfilment follows the row itself through the
// commitment's save, and deleting the DDT later gives the quantity back to that row alone.
TEST_P(EvasioneImpegniTest, RigaAggiuntaSopraUnaRigaEvasaLaSegue)
{
    impegno(5, QStringLiteral("A"), {{"ART1", 10}, {"ART2", 6}});
    // A single DDT row, at position 0, fulfils commitment row 1. The two positions differ on
    // purpose, so that mixing them up would show.
    auto d = nuovoDdt({daImpegno(QStringLiteral("ART2"), 4, 5, QStringLiteral("A"), 1)});
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 1).toDouble(), 4);

    DocumentoVendita finestra(db, QStringLiteral("IMPEGNO"), 12);
    finestra.caricaParametri();
    ASSERT_EQ(finestra.carica(5, QStringLiteral("A")), DocumentoVendita::EsitoCaricamento::Caricato);
    // Inserting at 0 pushes ART1 to row 1 and ART2 to row 2. The new row 0 must start at 0 and not
    // inherit a quantity by position, and the 4 fulfilled must move from row 1 to row 2.
    ASSERT_TRUE(finestra.inserisciRiga(riga(QStringLiteral("ART3"), 2, 10), 0));
    ASSERT_TRUE(finestra.salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 0).toDouble(), 0);
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 2).toDouble(), 4) << "ART2 is row 2 now";
    evaseComeIMovimenti();
    // Saved again after another row went above it: still followed.
    ASSERT_TRUE(finestra.inserisciRiga(riga(QStringLiteral("ART4"), 1, 10), 0));
    ASSERT_TRUE(finestra.salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 3).toDouble(), 4);

    // The DDT was saved when ART2 was row 1 of the commitment, and it is row 3 by now. Loading it
    // afresh makes the delete work from what is stored, which must lead to row 3.
    DocumentoVendita ddt(db, QStringLiteral("DDT"), 8);
    ddt.caricaParametri();
    ASSERT_EQ(ddt.carica(d->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_TRUE(ddt.elimina());
    // All four rows are read, so a quantity taken from the wrong row or left behind on the old one
    // is caught as well.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(evasa(5, QStringLiteral("A"), r).toDouble(), 0) << "row " << r;
    EXPECT_EQ(impegnato(QStringLiteral("ART2")), 6);
    evaseComeIMovimenti();
    progressiviComeIlRicalcolo();
}

// A document whose rows name a commitment but that was not made to fulfil one (an invoice from
// a DDT carries its references) records nothing.
TEST_P(EvasioneImpegniTest, SenzaEvasioneNonRegistraNulla)
{
    impegno(6, QString(), {{"ART1", 10}});
    auto d = nuovoDdt({daImpegno(QStringLiteral("ART1"), 4, 6, QString(), 0)}, QStringLiteral("FATTURA"));
    // The row still names commitment 6, row 0, so the flag alone has to keep the save from
    // recording a fulfilment.
    d->impostaEvasioneImpegni(false);
    ASSERT_TRUE(d->salva());
    EXPECT_TRUE(righeEvasione(d->testata().numeroMovimento).isEmpty());
    EXPECT_EQ(evasa(6, QString(), 0).toDouble(), 0);
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 10);
}

// Commitments whose reasons have no fulfilment reason: one message names every reason to fill
// and where, says the document was not saved, and nothing is written.
TEST_P(EvasioneImpegniTest, CausaleEvasioneMancanteNonSalvaNulla)
{
    impegno(7, QString(), {{"ART1", 10}});
    impegno(9, QString(), {{"ART2", 5}});
    causale(QStringLiteral("007"), QStringLiteral("C"), {{"Qta Impegnato", "+"}});
    // The reason is changed both in the ledger rows and in the header, so commitment 9 carries 007
    // wherever the save reads it from, while commitment 7 stays on 004.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Causale Magazzino\" = '007' WHERE \"Numero\" = 9 "
                          "AND \"Tipo documento\" = 'I'"));
    esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Causale Magazzino\" = '007' WHERE \"Numero\" = 9"));
    esegui(QStringLiteral("DELETE FROM \"Causali evasione\""));
    // 004's row names a fulfilment reason that is no warehouse reason.
    esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\") VALUES "
                          "('004', '099')"));
    auto d = nuovoDdt(
        {daImpegno(QStringLiteral("ART1"), 4, 7, QString(), 0), daImpegno(QStringLiteral("ART2"), 5, 9, QString(), 0)});
    // Taken once the reasons are set up and the DDT is built, so any difference after the refused
    // save comes from the save itself.
    const QStringList prima = istantanea();
    avvisi.azzera();
    EXPECT_FALSE(d->salva());
    // Exactly one message: both missing reasons have to be gathered before the user is told,
    // instead of stopping at the first.
    ASSERT_EQ(avvisi.testi().size(), 1) << avvisi.testi().join(u'|').toStdString();
    const QString m = avvisi.testi().at(0);
    for (const char *atteso : {"\"Causali evasione\", causale 004: indicare la causale di evasione",
                               "\"Causali evasione\", causale 007: indicare la causale di evasione",
                               "Il documento non è stato salvato."})
        EXPECT_TRUE(m.contains(QString::fromUtf8(atteso))) << m.toStdString();
    EXPECT_EQ(istantanea(), prima);
}

// The first save, a change and the delete, each failed at every statement in turn: nothing is
// written until the run that goes through.
TEST_P(EvasioneImpegniTest, UnGuastoInQualunqueIstruzioneNonScriveNulla)
{
    impegno(8, QStringLiteral("B"), {{"ART1", 10}, {"ART2", 5}});
    // Declared outside the loop because the three operations act on one document in turn: the
    // change needs the DDT saved by the first pass, and the delete needs the changed one.
    std::unique_ptr<DocumentoVendita> d;
    enum Operazione { Nuovo, Modifica, Eliminazione };
    for (Operazione op : {Nuovo, Modifica, Eliminazione}) {
        SCOPED_TRACE(int(op));
        if (op == Nuovo) {
            d = nuovoDdt({daImpegno(QStringLiteral("ART1"), 4, 8, QStringLiteral("B"), 0),
                          daImpegno(QStringLiteral("ART2"), 2, 8, QStringLiteral("B"), 1)});
        } else if (op == Modifica) {
            RigaDocumento r = d->righe().at(0);
            r.quantita = 7;
            ASSERT_TRUE(d->sostituisciRiga(0, r));
        }
        bool riuscito = false;
        int n = 1;
        // Run n fails statement n. If an operation takes 20 statements, runs 1 to 20 fail, and run
        // 21 meets no fault, goes through and ends the loop. The same object is tried each time,
        // so a failed save or delete must also leave it fit for another attempt. The limit of 1000
        // ends the loop if the operation never succeeds.
        for (; n < 1000 && !riuscito; ++n) {
            const QStringList prima = istantanea();
            int contate = 0;
            // The hook is asked before each statement and answers true for the n-th alone, so
            // later statements, such as those that undo the work, are not failed too.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = op == Eliminazione ? d->elimina() : d->salva();
            // Removed before the next snapshot, whose own queries would otherwise be counted and
            // could be failed.
            ImpostaGuastoDiProva({});
            // Fewer than n statements means the fault never fired, and that run is the one allowed
            // to succeed.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n << " failed and the change went through";
                ASSERT_EQ(istantanea(), prima) << "statement " << n;
            }
        }
        EXPECT_TRUE(riuscito);
        // The loop still increments n after the good run, so an operation of S statements ends
        // with n at S + 2. More than 5 means at least 4 statements were counted, which shows that
        // the hook really saw the work.
        EXPECT_GT(n, 5);
        evaseComeIMovimenti();
    }
    EXPECT_EQ(evasa(8, QStringLiteral("B"), 0).toDouble(), 0);
    progressiviComeIlRicalcolo();
}

// Random DDT and invoices from commitments (saved, changed, deleted, abandoned), unloads against
// the commitments and hand corrections of their fulfilled quantities: each commitment row's
// fulfilled quantity stays the sum of its fulfilment movements, the stock the ledger's replay.
TEST_P(EvasioneImpegniTest, InvarianteConDocumentiScarichiECorrezioni)
{
    // A fixed seed lets a failing step be reproduced; the trace in the loop names the step.
    QRandomGenerator caso(106);
    const QList<std::pair<qint64, QString>> impegni{{20, QString()}, {21, QStringLiteral("S")}};
    // ART1 stands on rows 0 and 2 of each commitment, so fulfilments matched by article instead of
    // by row would land on the wrong one.
    for (const auto &[n, s] : impegni)
        impegno(n, s, {{"ART1", 20}, {"ART2", 30, 6}, {"ART1", 15}});
    QList<std::pair<QString, qint64>> salvati; // type, number
    for (int passo = 0; passo < 30; ++passo) {
        SCOPED_TRACE(passo);
        avvisi.azzera();
        const auto &[numero, serie] = impegni.at(caso.bounded(impegni.size()));
        // 0 makes a DDT, 1 an invoice, 2 changes or deletes a saved document, 3 unloads against a
        // commitment, 4 corrects quantities by hand. 5, or 2 with nothing saved yet, does nothing
        // and goes straight to the checks.
        const int azione = caso.bounded(6);
        if (azione <= 1) {
            QList<RigaDocumento> righe;
            // Each commitment row has two chances in three of being taken, with a quantity from 0
            // to 11 in a unit of 1, 2 or 6. The draw ignores what is still open, so zero
            // quantities and fulfilling more than was committed are covered too.
            for (int r = 0; r < 3; ++r)
                if (caso.bounded(3) != 0)
                    righe << daImpegno(r == 1 ? QStringLiteral("ART2") : QStringLiteral("ART1"),
                                       caso.bounded(12),
                                       numero,
                                       serie,
                                       r,
                                       QList<double>{1, 2, 6}.at(caso.bounded(3)));
            if (caso.bounded(3) == 0)
                righe << riga(QStringLiteral("ART3"), 2, 5);
            const QString tipo = azione == 0 ? QStringLiteral("DDT") : QStringLiteral("FATTURA");
            auto d = nuovoDdt(righe, tipo);
            if (caso.bounded(5) == 0) {
                d->azzera(); // abandoned
                continue;
            }
            ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
            // Recorded only after a successful save, so action 2 picks from documents that exist
            // in the database.
            salvati << std::pair{tipo, d->testata().numero};
        } else if (azione == 2 && !salvati.isEmpty()) {
            const int i = caso.bounded(salvati.size());
            DocumentoVendita d(db, salvati.at(i).first, 9);
            d.caricaParametri();
            ASSERT_EQ(d.carica(salvati.at(i).second, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
            if (caso.bounded(2) == 0) {
                ASSERT_TRUE(d.elimina());
                salvati.removeAt(i);
            } else {
                // Descriptive rows are left alone and the others are changed half the time. 0 is
                // among the new quantities, so a row may stay in the document while its fulfilment
                // drops to nothing.
                for (int r = 0; r < d.righe().size(); ++r) {
                    RigaDocumento x = d.righe().at(r);
                    if (!x.descrittiva() && caso.bounded(2) == 0) {
                        x.quantita = caso.bounded(10);
                        ASSERT_TRUE(d.sostituisciRiga(r, x));
                    }
                }
                ASSERT_TRUE(d.salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
            }
        } else if (azione == 3) {
            CaricoScaricoOrdImp e(db, CaricoScaricoOrdImp::ScaricoImpegno, 9);
            TestataCaricoScarico t;
            QList<RigaCaricoScarico> righe;
            ASSERT_EQ(e.caricaOrdine(numero, serie, t, righe), CaricoScaricoOrdImp::EsitoOrdine::Trovato);
            // An unload of 0 to 4 on every row, which goes through another class but must keep the
            // same sum as the documents do.
            for (RigaCaricoScarico &r : righe)
                r.quantita = caso.bounded(5);
            t.causale = QStringLiteral("001");
            ASSERT_TRUE(e.AggiornaQtaEvasa(t, righe));
        } else if (azione == 4) {
            VarLotti v(db, 9);
            TestataVarLotti tv;
            QList<RigaVarLotti> rv;
            ASSERT_TRUE(v.Localizza_Record(QStringLiteral("I"), numero, serie, tv, rv));
            // The upper bound is exclusive, hence the + 1: a row of 30 may be set to anything from
            // 0 to 30. A typed value has to be matched by movements as well, or the sum check
            // below fails.
            for (RigaVarLotti &r : rv)
                if (caso.bounded(2) == 0)
                    r.evasa = caso.bounded(int(r.quantita) + 1);
            ASSERT_TRUE(v.AggiornaQtaEvasa(tv, rv));
        }
        // Checked at every step, since a warning shown during one step is wiped by the reset at
        // the start of the next.
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        evaseComeIMovimenti();
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    progressiviComeIlRicalcolo();
}

// A commitment held in a window while another workstation's DDT fulfils it: "Sì" at the
// window's save writes its change and keeps the fulfilled quantities, which it shows as stored
// (written back as 0, the commitment was offered and fulfilled again).
TEST_P(EvasioneImpegniTest, SiAllaDomandaTieneLeQuantitaEvase)
{
    impegno(5, {}, {{"ART1", 10}, {"ART2", 6}});
    auto finestra = documento(QStringLiteral("IMPEGNO"), nullptr, 41);
    // Loaded before the DDT is saved, so the window holds fulfilled quantities of 0 for both rows.
    // Those stale zeros are what its later save must not write back.
    ASSERT_EQ(finestra->carica(5, {}), DocumentoVendita::EsitoCaricamento::Caricato);

    // A second connection to the same database stands in for the other workstation, so its changes
    // reach the window only through what is stored.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    auto d = nuovoDdt({daImpegno(QStringLiteral("ART1"), 10, 5, {}, 0), daImpegno(QStringLiteral("ART2"), 2, 5, {}, 1)},
                      QStringLiteral("DDT"),
                      &altra);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'|').toStdString();
    ASSERT_EQ(evasa(5, {}, 0).toDouble(), 10);

    finestra->testata().annotazioni = QStringLiteral("scritta dalla finestra");
    // The answer is queued before the save because the question comes up inside it.
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(finestra->salva()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));
    EXPECT_EQ(evasa(5, {}, 0).toDouble(), 10);
    EXPECT_EQ(evasa(5, {}, 1).toDouble(), 2);
    EXPECT_EQ(finestra->righe().at(0).quantitaEvasa, 10) << "the window shows the stored quantity";
    evaseComeIMovimenti();
    // Only the rest of the second row is left to fulfil.
    const auto offerti = CercaImpegniEvadibili(db, RicercaImpegni::PerCliente, QStringLiteral("000012"));
    ASSERT_TRUE(offerti);
    // Row 0 is complete at 10 of 10 and row 1 stands at 2 of 6, so something is still open. Had
    // the stale zeros been written, the whole commitment would be offered again.
    ASSERT_EQ(offerti->size(), 1);
    EXPECT_EQ(offerti->first().statoEvasione, QStringLiteral("P"));

    // A quantity the user changes in the window is still written.
    RigaDocumento r = finestra->righe().at(1);
    // Here the value differs from the one the window shows, 6 against 2, and that is what sets a
    // user's entry apart from a quantity merely carried along.
    r.quantitaEvasa = 6;
    ASSERT_TRUE(finestra->sostituisciRiga(1, r));
    ASSERT_TRUE(finestra->salva());
    EXPECT_EQ(evasa(5, {}, 1).toDouble(), 6);
}

// Shared by both sides of the two-program test: the number of DDT each program saves, and the base
// of the totals the starting test expects.
constexpr int GiriDdt = 5;

// Two programs (two workstations) each save DDT fulfilling one piece of the same commitment row.
TEST_P(EvasioneImpegniTest, DuePostazioniNonPerdonoIncrementi)
{
    impegno(1, QString(), {{"ART1", 100}});
    // The folder where the two programs leave their marker files to start saving together.
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Under a sharded run these would be inherited, and GoogleTest could then assign the only
        // selected test to another shard. The program would exit with success having saved
        // nothing.
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.insert(QStringLiteral("CORVELLA_PROVA_PERCORSO"), parametri().percorso);
        env.insert(QStringLiteral("CORVELLA_PROVA_DATABASE"), parametri().database);
        env.insert(QStringLiteral("CORVELLA_PROVA_MOTORE"), GetParam() == MotoreDb::Postgres ? "1" : "0");
        env.insert(QStringLiteral("CORVELLA_PROVA_POSTAZIONE"), QString::fromLatin1(postazione));
        env.insert(QStringLiteral("CORVELLA_PROVA_CARTELLA"), cartella() + QStringLiteral("/barriera"));
        p->setProcessEnvironment(env);
        // Both programs are started before either is waited for, because each one waits for the
        // other's marker file.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgrammaEvasioneDdt.*")});
        programmi << p;
    }
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        // An exit code of 0 isn't enough, since a skipped test gives that too. The printed count
        // proves that all five saves went through.
        EXPECT_TRUE(uscita.contains(QStringLiteral("DDT %1").arg(GiriDdt))) << uscita.toStdString();
        delete p;
    }
    // 2 programs by 5 DDT of one piece make 10. If both read the same old quantity and each wrote
    // it back plus one, the total would be lower.
    EXPECT_EQ(evasa(1, QString(), 0).toDouble(), 2 * GiriDdt);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\" "
                                   "WHERE \"Note movimento\" = 'MOVIM.EVASIONE AUTOMATICI'")),
              2 * GiriDdt);
    // One movement for the commitment and two for each of the 10 DDT, its own and the fulfilment:
    // 1 + 20 = 21. A number handed out twice would lower the distinct count.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\"")),
              1 + 4 * GiriDdt);
    evaseComeIMovimenti();
    progressiviComeIlRicalcolo();
}

// Runs the TEST_P bodies above on each engine. The program below is a plain TEST with no parameter
// and gets its engine from the environment.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EvasioneImpegniTest);

} // namespace

// The other program of the two-workstation test: runs only when the test above starts it.
TEST(ProgrammaEvasioneDdt, SalvaUnDdtAllaVolta)
{
    const QString percorso = qEnvironmentVariable("CORVELLA_PROVA_PERCORSO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = qEnvironmentVariable("CORVELLA_PROVA_POSTAZIONE");
    Sessione &s = Sessione::corrente();
    // The session starts blank in this new process, so the workstation name and the decimals have
    // to be set before any document is built.
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    ParametriConnessione p;
    p.motore = qEnvironmentVariable("CORVELLA_PROVA_MOTORE") == QLatin1String("1") ? MotoreDb::Postgres
                                                                                   : MotoreDb::Sqlite;
    p.percorso = percorso;
    p.database = qEnvironmentVariable("CORVELLA_PROVA_DATABASE");
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(p)) << db.ultimoErrore().descrizione.toStdString();
    const QString cartella = qEnvironmentVariable("CORVELLA_PROVA_CARTELLA");
    // An empty file named after this workstation says it is ready, with its database already open.
    QFile segno(cartella + QStringLiteral("/ddt.") + io);
    (void) segno.open(QIODevice::WriteOnly);
    segno.close();
    const QString altro = io == QLatin1String("PC01") ? QStringLiteral("PC02") : QStringLiteral("PC01");
    // Waits at most 3000 times 10 ms, about 30 seconds, then goes on alone, so a partner that
    // never starts can't hang the program.
    for (int i = 0; i < 3000 && !QFile::exists(cartella + QStringLiteral("/ddt.") + altro); ++i)
        QThread::msleep(10);
    int fatti = 0;
    for (int i = 0; i < GiriDdt; ++i) {
        // A new window token for every document, since fixed numbers could be the same in both
        // programs.
        DocumentoVendita d(db, QStringLiteral("DDT"), NuovoTokenFinestra(db));
        d.azzera();
        (void) d.applicaCausale(QStringLiteral("001"));
        (void) d.applicaControparte(QStringLiteral("000012"));
        d.testata().data = QDate(2025, 4, 2);
        RigaDocumento r;
        r.articolo = QStringLiteral("ART1");
        r.descrizione = QStringLiteral("Articolo ART1");
        r.unitaMisura = QStringLiteral("PZ");
        r.quantita = 1;
        r.prezzo = Valuta::daIntero(10);
        r.codiceIva = QStringLiteral("022");
        r.tipoOrigine = QStringLiteral("I");
        // Only the commitment's number is given. Series and row keep their defaults, and the
        // starting test expects the pieces on row 0 of the commitment with no series.
        r.numeroOrigine = 1;
        // A failed step is skipped without being counted, so the final figure falls below 5 and
        // the starting test fails. Loading number 0 has to answer Nuovo.
        if (!d.inserisciRiga(r) || d.carica(0, QString()) != DocumentoVendita::EsitoCaricamento::Nuovo)
            continue;
        // Set after azzera, which would clear it.
        d.impostaEvasioneImpegni(true);
        if (d.salva())
            ++fatti;
        else
            printf("SALVATAGGIO %s\n", qPrintable(db.ultimoErrore().descrizione));
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // The starting test looks for this exact text in the output, so the wording must stay the same
    // on both sides.
    printf("DDT %d\n", fatti);
    fflush(stdout);
}
