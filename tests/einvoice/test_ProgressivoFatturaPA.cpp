/*
 * Each test saves invoices through the fixture, runs GeneraFatturaPA on them, then compares the
 * places where the progressive can show up: the setting, the invoice header, the highest value
 * stored on the invoices, and the names in the output folder. Refused documents must leave all of
 * these untouched, while a written file must move them together. The last test starts this same
 * executable twice as child processes, which run the plain TEST in the middle of the file and
 * report on standard output what they wrote. Both sides share GiriFatture, so the parent can work
 * out the exact range of numbers to expect.
 */
#include "einvoice/ProvaFatturaPA.h"
#include "support/DuePostazioni.h"

#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/RecordCondivisi.h"
#include "core/TestoAnsi.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>
#include <set>

// The transmission progressive: taken under a lock with the file, stored only for a file
// written, lettered past 99999, never shared by two workstations.

namespace {

// Invoices made by each child. The two-workstation test starts from 99995 and needs 2 *
// GiriFatture to pass 99999: with 6 the numbers run from 99996 to 100007, so at 2 or less no
// lettered name would appear.
constexpr int GiriFatture = 6;

class ProgressivoFatturaPA : public ProvaFatturaPA
{
protected:
    QString progressivoImpostato() { return LeggiRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("0")); }
    QStringList fileScritti()
    {
        return QDir(CartellaUscitaSDI(db)).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }
};

// The cases run one after another on the same database, each with one thing wrong, and after each
// refusal the setting, the header and the folder must be as before.
TEST_P(ProgressivoFatturaPA, DocumentoErratoNonScriveNienteENonConsumaIlProgressivo)
{
    struct Caso
    {
        const char *nome;
        const char *sql;
        // Change made to the header while the invoice is prepared; left empty where the SQL alone
        // causes the error.
        std::function<void(TestataDocumento &)> testata;
        // Fragment looked for both in the returned messages and in the log, so rewording a message
        // in the generator means changing it here too.
        QString motivo;
    };
    const QList<Caso> casi = {
        {"ente pubblico senza codice ufficio",
         "UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 1, \"Codice Univoco PA\" = ''",
         {},
         QStringLiteral("il codice ufficio deve essere di 6 caratteri")},
        {"soggetto con codice SDI senza codice",
         "UPDATE \"Anagrafica Clienti\" SET \"Codice Univoco PA\" = ''",
         {},
         QStringLiteral("deve avere un codice destinatario di 7 caratteri")},
        {"tipo soggetto 0",
         "UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 0",
         {},
         QStringLiteral("tipo soggetto non definito per il cliente \"Ditta 000012\" (000012)")},
        {"CAP estero",
         "UPDATE \"Anagrafica Clienti\" SET \"Codice Nazione\" = '002'",
         [](TestataDocumento &t) { t.cap = QStringLiteral("F-75001"); },
         QStringLiteral("CessionarioCommittente/Sede/CAP")},
        {"bonifico senza IBAN dell'azienda",
         "UPDATE \"Pagamenti\" SET \"Tipo Pagamento\" = 'BO'",
         {},
         QStringLiteral("necessario indicare il codice IBAN dell'azienda")},
        {"aliquota zero senza natura",
         "UPDATE \"Codici Iva\" SET \"Natura operazione fattura PA\" = 0",
         {},
         QStringLiteral("con aliquota 0 non è stata specificata la natura")},
    };
    // A value other than 0, so that both a step forward to 42 and a reset would be noticed.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("41")));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        anagrafiche();
        // The payment and VAT cases update whole tables, so valid values are put back before each
        // round. The case's own SQL has to come after this, or its error would be wiped out.
        esegui(QStringLiteral("UPDATE \"Pagamenti\" SET \"Tipo Pagamento\" = 'RD'"));
        esegui(QStringLiteral(
            "UPDATE \"Codici Iva\" SET \"Natura operazione fattura PA\" = 1 WHERE \"Codice IVA\" = '015'"));
        esegui(QString::fromUtf8(c.sql));
        auto d = salvato(QStringLiteral("FATTURA"),
                         {riga(QStringLiteral("ART1"), 2, 10),
                          riga(QStringLiteral("ART3"), 1, 5, QStringLiteral("015"))},
                         c.testata);
        const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
        EXPECT_FALSE(e.scritto);
        const QString tutte = e.segnalazioni.join(QLatin1Char('\n'));
        EXPECT_TRUE(tutte.contains(c.motivo)) << tutte.toStdString();
        EXPECT_TRUE(fileScritti().isEmpty());
        EXPECT_EQ(progressivoImpostato(), QStringLiteral("41"));
        // Zero means that no stored invoice carries a progressive.
        EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
        EXPECT_EQ(d->testata().paProgInvio, 0);
        // The log names the reason too, in UTF-8 as the program's other text files.
        QFile log(FileLogFatturePA());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder converts only when its result is turned into a QString, so the explicit type
        // matters: with auto, hasError() below would be asked before any byte was decoded.
        const QString testo = utf8(log.readAll());
        EXPECT_FALSE(utf8.hasError());
        EXPECT_TRUE(testo.contains(c.motivo)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("\u00A6 ERRORI RISCONTRATI"))) << testo.toStdString();
    }
}

TEST_P(ProgressivoFatturaPA, NuovoProgressivoSalvatoERigenerazioneConIlProprio)
{
    // The setting at 4 and an invoice already at 9: the next is 10.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("4")));
    auto vecchia = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 1, 10)});
    // There is no WHERE, so this must run before the second invoice is saved, or that one would
    // carry 9 as well and count as already numbered.
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"PA prog invio\" = 9"));
    auto d = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART2"), 2, 10)});
    // Held by its window, as a load stamps it: storing the progressive is the window's own write.
    ASSERT_EQ(d->carica(d->testata().numero, d->testata().serie), DocumentoVendita::EsitoCaricamento::Caricato);
    const ChiaveRecord record{QStringLiteral("Fatture"),
                              {QStringLiteral("Numero"), QStringLiteral("Serie")},
                              {double(d->testata().numero), d->testata().serie}};
    // Shows that the record starts out unchanged by others, so the same check after the generation
    // speaks only of what the generation wrote.
    ASSERT_FALSE(RecordVariatoDaAltri(db, record, d->token()));
    EsitoFileXml e = GeneraFatturaPA(db, *d, {});
    ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(RecordVariatoDaAltri(db, record, d->token())) << "the window's own progressive";
    EXPECT_TRUE(e.nomeFile.endsWith(QStringLiteral("/IT01234567890_00010.xml")));
    EXPECT_EQ(progressivoImpostato(), QStringLiteral("10"));
    // The customer's tax data: its owner's only, and nothing left beside it under another name.
    EXPECT_EQ(QFileInfo(e.nomeFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QDir(CartellaUscitaSDI(db)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("IT01234567890_00010.xml")});
    EXPECT_EQ(d->testata().paProgInvio, 10);
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 10);
    // Again: the invoice keeps its own, the setting stays.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("12")));
    e = GeneraFatturaPA(db, *d, {});
    ASSERT_TRUE(e.scritto);
    EXPECT_TRUE(e.nomeFile.endsWith(QStringLiteral("/IT01234567890_00010.xml")));
    EXPECT_EQ(progressivoImpostato(), QStringLiteral("12"));
    EXPECT_EQ(fileScritti(), QStringList{QStringLiteral("IT01234567890_00010.xml")});
    // A re-save of the document keeps the progressive it was given.
    ASSERT_EQ(d->carica(d->testata().numero, d->testata().serie), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(d->testata().paProgInvio, 10);
}

// Starting from 99998, three new invoices get 99999, 100000 and 100001, and the last two are
// written as A0000 and A0001. A new invoice is needed each time, because one that already has a
// progressive keeps it.
TEST_P(ProgressivoFatturaPA, OltreNovantanovemilaNovecentoNovantanoveConLeLettere)
{
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("99998")));
    QStringList nomi;
    for (int i = 0; i < 3; ++i) {
        auto d = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 1 + i, 10)});
        const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
        ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
        nomi << QFileInfo(e.nomeFile).fileName();
    }
    EXPECT_EQ(nomi,
              (QStringList{QStringLiteral("IT01234567890_99999.xml"),
                           QStringLiteral("IT01234567890_A0000.xml"),
                           QStringLiteral("IT01234567890_A0001.xml")}));
    // The stored maximum sees the lettered ones.
    EXPECT_EQ(FormatProgressivoInvio(GetUltimoProgressivoInvioPA(db)), QStringLiteral("A0001"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ProgressivoFatturaPA);

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it.
TEST(ProgrammaFattureElettroniche, GeneraFatture)
{
    // The connection and the workstation name come from the parent, so this is a plain TEST
    // without an engine parameter.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    // No fixture prepares this process, so the session's workstation and decimals are set by hand
    // before the database is opened.
    Sessione &s = Sessione::corrente();
    s.IdPostazione = io;
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    const qint32 token = NuovoTokenFinestra(db);
    // Waiting comes after the slow start-up and the connection, so that the two loops overlap and
    // really compete for the progressive.
    AttendiAltraPostazione(*figlio);
    QStringList uscite;
    for (int i = 0; i < GiriFatture; ++i) {
        DocumentoVendita d(db, QStringLiteral("FATTURA"), token);
        d.azzera();
        EXPECT_EQ(d.applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d.applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d.testata().data = QDate(2026, 3, 2);
        RigaDocumento r;
        r.articolo = QStringLiteral("ART1");
        r.descrizione = QStringLiteral("Articolo ART1");
        r.quantita = 1 + i;
        r.prezzo = Valuta::daIntero(10);
        r.codiceIva = QStringLiteral("022");
        EXPECT_TRUE(d.inserisciRiga(r));
        // Number 0 stands for no stored invoice, hence the expected outcome Nuovo before saving.
        EXPECT_EQ(d.carica(0, QStringLiteral("X")), DocumentoVendita::EsitoCaricamento::Nuovo);
        // A failed save prints nothing here; the parent notices it because fewer than 12 files are
        // reported.
        if (!d.salva())
            continue;
        const EsitoFileXml e = GeneraFatturaPA(db, d, {});
        // Each entry is number and name, such as 99996:IT01234567890_99996.xml, which the parent
        // splits at the colon.
        if (e.scritto)
            uscite << QString::number(d.testata().paProgInvio) + QLatin1Char(':') + QFileInfo(e.nomeFile).fileName();
        else
            printf("ERRORE %s\n", qPrintable(e.segnalazioni.join(QLatin1Char('|'))));
    }
    printf("FILE %s\n", qPrintable(uscite.join(QLatin1Char(','))));
    fflush(stdout);
}

namespace {

TEST_P(ProgressivoFatturaPA, DuePostazioniProgressiviENomiDistinti)
{
    // Near the end of the decimal codes, so that both cross into the lettered ones.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("99995")));
    // Created before the children start, since both receive this folder to meet in.
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        // The last argument selects the child's test by suite name, so the two must be renamed
        // together.
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaFattureElettroniche.*"));
    }
    // Sets drop duplicates, so a number or name given to both workstations makes them smaller than
    // scritti.
    std::set<qint64> progressivi;
    std::set<QString> nomi;
    int scritti = 0;
    for (const QString &f : ValoriDeiFigli(programmi, QStringLiteral("FILE"))) {
        progressivi.insert(f.section(QLatin1Char(':'), 0, 0).toLongLong());
        nomi.insert(f.section(QLatin1Char(':'), 1));
        ++scritti;
    }
    EXPECT_EQ(scritti, 2 * GiriFatture);
    EXPECT_EQ(int(progressivi.size()), scritti);
    EXPECT_EQ(int(nomi.size()), scritti);
    // The exact range 99996 to 100007 also rules out gaps, which distinct numbers alone would not.
    std::set<qint64> attesi;
    for (qint64 n = 99996; n < 99996 + 2 * GiriFatture; ++n)
        attesi.insert(n);
    EXPECT_EQ(progressivi, attesi);
    // Had one child overwritten the other's file, the folder would hold fewer files than were
    // reported.
    EXPECT_EQ(int(fileScritti().size()), scritti);
    EXPECT_TRUE(nomi.count(QStringLiteral("IT01234567890_A0000.xml")));
    // The setting keeps the number in digits, 100007, even when the file names are lettered.
    EXPECT_EQ(progressivoImpostato(), QString::number(99995 + 2 * GiriFatture));
}

} // namespace
