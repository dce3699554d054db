/*
 * Runs pairs of programs on one database to see what happens when two workstations work on the
 * same documents. The parent tests prepare the documents, then start two children, each with a
 * workstation name, a common barrier folder and a filter that picks one of the Programma tests.
 * The children wait for each other at named barriers, do their part and print result lines on
 * standard output. The parent waits for both, reads those lines and compares them with the
 * database, so the printed formats and the texts the parent looks for must change together.
 */
#include "ProvaFattureDifferite.h"

#include "core/RecordCondivisi.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

// Two workstations (two programs) load, change and save the same document in a loop, every
// overwrite question answered No: each save either counts or was refused, none is lost (the
// document's counter is the sum of the saves both report) and no lock ever shows an error.

namespace {

// Each name is used as document type, as barrier name and as first word of the printed line. The
// parent's pattern accepts only capital letters there, so a type with a space or an accent would
// not be read back.
const QStringList Tipi{QStringLiteral("FATTURA"), QStringLiteral("DDT"), QStringLiteral("IMPEGNO")};
// Rounds for each type in each program, so the counter of a document can reach 50 at most.
constexpr int Giri = 25;

} // namespace

// The other program of the test: runs only when the parent starts it.
TEST(ProgrammaSalvataggiConcorrenti, CaricaCambiaSalva)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    for (const QString &tipo : Tipi) {
        DocumentoVendita d(db, tipo, NuovoTokenFinestra(db));
        d.caricaParametri();
        // Both programs meet here before each type, so that their loops overlap; otherwise one
        // could finish its rounds before the other began and no conflict would arise.
        AttendiAltraPostazione(*figlio, tipo);
        int salvati = 0, errori = 0;
        for (int i = 0; i < Giri; ++i) {
            // The parent has already saved number 1 of each type, so any outcome other than
            // Caricato is an error, and the round ends without saving.
            if (d.carica(1, {}) != DocumentoVendita::EsitoCaricamento::Caricato) {
                ++errori;
                continue;
            }
            // The new value depends on the one just loaded, with an empty note read as 0. If both
            // programs loaded 7 and both wrote 8, two saves would be reported for one step of the
            // counter, and the parent would see the difference.
            d.testata().annotazioni = QString::number(d.testata().annotazioni.toInt() + 1);
            if (d.salva())
                ++salvati;
        }
        // A question is the normal sign of a conflict and is not counted; any other message is an
        // error.
        for (const auto &v : std::as_const(avvisi.voci))
            if (!v.domanda)
                ++errori;
        // Cleared so that the next type counts only its own messages.
        avvisi.azzera();
        printf("%s SALVATI %d ERRORI %d\n", qPrintable(tipo), salvati, errori);
        // Output to a pipe is buffered: flushing hands over each line at once, so it is not lost
        // if the program stops abruptly later.
        fflush(stdout);
    }
}

namespace {

// Compared with the message shown by the save, so wording and line break must stay equal to it.
const QString DomandaVariato = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                              "Si desidera proseguire sovrascrivendo le variazioni?");

} // namespace

// The other programs of the window-and-batch test: PC01 holds DDT 1 and DDT 2 open in a
// window; PC02 runs the deferred invoicing over DDT 1, then deletes DDT 2; after each, PC01
// changes and saves its DDT, answering the question No.
TEST(ProgrammaFinestraEAltraPostazione, DifferitaECancellazione)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    // Both programs run this same test and the workstation name picks the role. Each branch must
    // pass the same barriers in the same order, or one program would wait for a meeting the other
    // never reaches.
    const bool finestra = figlio->postazione == QLatin1String("PC01");
    for (const qint64 numero : {1, 2}) {
        const QString prova = numero == 1 ? QStringLiteral("DIFFERITA") : QStringLiteral("CANCELLAZIONE");
        if (finestra) {
            DocumentoVendita d(db, QStringLiteral("DDT"), NuovoTokenFinestra(db));
            d.caricaParametri();
            // Kept as a flag and printed, not asserted: leaving the test here would abandon the
            // other program at the barrier.
            const bool caricato = d.carica(numero, {}) == DocumentoVendita::EsitoCaricamento::Caricato;
            // The first barrier is reached with the DDT already loaded, the second after the other
            // program has invoiced or deleted it. The save below therefore always starts from an
            // outdated copy.
            AttendiAltraPostazione(*figlio, prova + QStringLiteral("-aperta"));
            AttendiAltraPostazione(*figlio, prova + QStringLiteral("-fatta"));
            d.testata().annotazioni = QStringLiteral("finestra vecchia");
            // Earlier messages are dropped, so DOMANDA 1 can only come from the save that follows.
            avvisi.azzera();
            avvisi.rispondi(Avvisi::Risposta::No);
            const bool salvato = d.salva();
            printf("%s CARICATO %d SALVATO %d DOMANDA %d\n",
                   qPrintable(prova),
                   caricato ? 1 : 0,
                   salvato ? 1 : 0,
                   avvisi.contiene(DomandaVariato) ? 1 : 0);
        } else {
            AttendiAltraPostazione(*figlio, prova + QStringLiteral("-aperta"));
            bool fatto = false;
            if (numero == 1) {
                OpzioniGenerazione o;
                // The plan folder belongs to the parent, which passes its path in this environment
                // variable.
                o.cartellaPiani = qEnvironmentVariable("CORVELLA_PROVA_PIANI");
                o.token = 9;
                fatto = EseguiGenerazione(db, o).salvati == 1;
            } else {
                DocumentoVendita d(db, QStringLiteral("DDT"), NuovoTokenFinestra(db));
                d.caricaParametri();
                // The && keeps elimina from running when the DDT was not loaded.
                fatto = d.carica(numero, {}) == DocumentoVendita::EsitoCaricamento::Caricato && d.elimina();
            }
            AttendiAltraPostazione(*figlio, prova + QStringLiteral("-fatta"));
            printf("%s ALTRA %d\n", qPrintable(prova), fatto ? 1 : 0);
        }
        fflush(stdout);
    }
}

namespace {

class SalvataggiConcorrenti : public ProvaFattureDifferite
{};

TEST_P(SalvataggiConcorrenti, DueProgrammiNessunSalvataggioPerso)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    for (const char *tipo : {"FATTURA", "IMPEGNO"}) {
        auto d = documento(QString::fromLatin1(tipo));
        // qstrcmp gives 0 for equal texts, so IMPEGNO takes reason 004 and FATTURA 001.
        ASSERT_EQ(d->applicaCausale(QString::fromLatin1(qstrcmp(tipo, "IMPEGNO") == 0 ? "004" : "001")).stato,
                  EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 3, 4)));
        // Nuovo shows that number 1 is free, so the save creates the document. The row entered
        // before is kept: the check at the end still finds one.
        ASSERT_EQ(d->carica(1, {}), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'/').toStdString();
    }
    const QString barriera = cartella() + QStringLiteral("/barriera");
    QDir().mkpath(barriera);
    QList<QProcess *> programmi;
    // Both must be started before either is waited for, since each child stops at the first
    // barrier until the other arrives.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaSalvataggiConcorrenti.*"));
    QMap<QString, int> salvati;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(300000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        static const QRegularExpression riga(QStringLiteral("([A-Z]+) SALVATI ([0-9]+) ERRORI ([0-9]+)"));
        int lette = 0;
        for (auto it = riga.globalMatch(uscita); it.hasNext();) {
            const auto m = it.next();
            // Sums the two programs by type: if one reports 20 saves and the other 18, the counter
            // must read 38.
            salvati[m.captured(1)] += m.captured(2).toInt();
            EXPECT_EQ(m.captured(3).toInt(), 0) << m.captured(1).toStdString() << ": " << uscita.toStdString();
            ++lette;
        }
        // A skipped test also exits with 0, so the exit code alone would not reveal a child that
        // did no work; the number of lines does.
        EXPECT_EQ(lette, Tipi.size()) << uscita.toStdString();
        delete p;
    }
    for (const QString &tipo : Tipi) {
        SCOPED_TRACE(tipo.toStdString());
        DocumentoVendita d(db, tipo, 3);
        d.caricaParametri();
        ASSERT_EQ(d.carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
        // Without this, no saves at all and an empty counter would agree on 0 and pass.
        EXPECT_GT(salvati.value(tipo), 0);
        EXPECT_EQ(d.testata().annotazioni.toInt(), salvati.value(tipo)) << "every reported save is there";
        EXPECT_EQ(d.righe().size(), 1);
    }
}

// A DDT held in a window on one workstation while another program invoices it in the deferred
// run, and another held while the other program deletes it: each save asks, No writes nothing,
// the DDT is never invoiced twice and the deleted one never comes back.
TEST_P(SalvataggiConcorrenti, DueProgrammiFinestraEDifferitaOCancellazione)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    ddt(2, {}, QStringLiteral("000012"), {{"ART2", 1, 5}});
    piano({{1, "", 1, ""}});
    const QString barriera = cartella() + QStringLiteral("/barriera");
    QDir().mkpath(barriera);
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera,
                                          QStringLiteral("ProgrammaFinestraEAltraPostazione.*"),
                                          {{QStringLiteral("CORVELLA_PROVA_PIANI"), cartellaPiani}});
    // The lines are searched in the joined output, so it does not matter which program printed
    // them.
    QString uscite;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        uscite += uscita;
        delete p;
    }
    // Both halves are needed: the refused save proves something only if the other program really
    // invoiced or deleted the DDT.
    for (const char *atteso : {"DIFFERITA CARICATO 1 SALVATO 0 DOMANDA 1",
                               "DIFFERITA ALTRA 1",
                               "CANCELLAZIONE CARICATO 1 SALVATO 0 DOMANDA 1",
                               "CANCELLAZIONE ALTRA 1"})
        EXPECT_TRUE(uscite.contains(QString::fromLatin1(atteso))) << atteso << "\n" << uscite.toStdString();

    // The mark stays: a second run invoices nothing.
    Query q(db);
    // The window's copy was loaded before the invoicing; had it been written, it could have taken
    // this mark away and let the DDT be invoiced again.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Emessa fattura\" FROM \"Documenti di trasporto\" WHERE "
                                        "\"Numero\" = 1"),
                         {})
                && q.next());
    EXPECT_EQ(q.valore(0).toInt(), 1);
    piano({{2, "", 1, ""}});
    EXPECT_EQ(EseguiGenerazione(db, opzioni()).salvati, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
    // The deleted DDT: neither header nor rows.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto"), QStringLiteral("\"Numero\" = 2")), 0);
    // The rows are looked up apart from the header, by document type and number, because a
    // deletion that removed only the header would leave them behind.
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'D' AND \"Numero\" = 2")),
              0);
}

// A TEST_P runs only once its suite is instantiated; this line does it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(SalvataggiConcorrenti);

} // namespace
