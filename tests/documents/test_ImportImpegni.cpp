/*
 * A second company database is created from the template, filled with a customer, an article, a
 * lot and commitments, and then given to the import, which writes into the fixture's company.
 * SetUp adds the master data that the commitments refer to, so it has to succeed before impegno
 * adds any header or rows. The tests then compare the import's counts, messages and log with what
 * is stored in both databases. One test follows a normal run through its selection rules, the
 * other makes inserts fail and checks that a commitment is copied whole or not at all.
 */
#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "documents/ImportImpegni.h"
#include "ProvaDocumenti.h"

#include <QFile>

// Commitments copied from another company's file (SQLite) into the fixture's company, on either
// engine.
class ImportImpegniTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal assertion inside the base SetUp returns only from that function, so it
        // has to be tested here before the fixture's folder and databases are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_file = cartella() + QStringLiteral("/ALTRAARCHI.MDB");
        ParametriConnessione p;
        p.percorso = m_file;
        QString errore;
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
        // The connection stays open during the import, so the tests can add commitments through it
        // and count them again afterwards.
        ASSERT_TRUE(altra.apri(p));
        ASSERT_TRUE(inserisciRiga(altra,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000077")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente dell'altra")}}));
        ASSERT_TRUE(inserisciRiga(altra,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("NUOVO9")},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Articolo dell'altra")},
                                   {QStringLiteral("Codice IVA"), QStringLiteral("022")}}));
        // The lot belongs to the article above, and its expiry date is a value the first test can
        // recognise after the copy.
        ASSERT_TRUE(inserisciRiga(altra,
                                  QStringLiteral("Anagrafica Lotti"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("NUOVO9")},
                                   {QStringLiteral("Lotto"), QStringLiteral("L9")},
                                   {QStringLiteral("Data Scadenza"), QDate(2026, 6, 30)}}));
    }

    // A commitment of the other company with rows at the given row numbers.
    void impegno(qint64 numero, const QString &serie, const QDate &data, const QList<int> &righe)
    {
        // Header and rows are tied together by the movement number, 900 plus the commitment's
        // number. Commitment 1 therefore has 901 in this database, a value the first test looks
        // for in the destination.
        ASSERT_TRUE(inserisciRiga(altra,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Tipo documento"), QStringLiteral("IMPEGNO")},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), serie},
                                   {QStringLiteral("data"), data},
                                   {QStringLiteral("Causale Magazzino"), QStringLiteral("004")},
                                   {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000077")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente dell'altra")},
                                   {QStringLiteral("Deposito"), QStringLiteral("000001")},
                                   {QStringLiteral("Numero Movimento"), 900 + numero}}));
        // Row 0 is the one with the new article and its lot; the others use ART1 with no lot. The
        // quantity is 2 plus the row number, so rows 0, 1 and 3 carry 2, 3 and 5, and a total
        // shows which rows were copied.
        for (const int riga : righe)
            ASSERT_TRUE(
                inserisciRiga(altra,
                              QStringLiteral("Movimenti Magazzino"),
                              {{QStringLiteral("Numero Movimento"), 900 + numero},
                               {QStringLiteral("Numero Riga"), riga},
                               {QStringLiteral("Numero"), numero},
                               {QStringLiteral("Serie"), serie},
                               {QStringLiteral("Tipo documento"), QStringLiteral("I")},
                               {QStringLiteral("Deposito"), QStringLiteral("000001")},
                               {QStringLiteral("Data Registrazione"), data},
                               {QStringLiteral("Data Documento"), data},
                               {QStringLiteral("Causale Magazzino"), QStringLiteral("004")},
                               {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                               {QStringLiteral("Codice Cliente"), QStringLiteral("000077")},
                               {QStringLiteral("Codice Articolo"), riga == 0 ? "NUOVO9" : "ART1"},
                               {QStringLiteral("Lotto"), riga == 0 ? "L9" : ""},
                               {QStringLiteral("Quantità"), 2.0 + riga},
                               {QStringLiteral("Prezzo Unitario"), 10.0},
                               {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(10.0 * (2 + riga)))},
                               {QStringLiteral("Codice IVA"), QStringLiteral("022")}}));
    }

    // Sums the committed quantity over the article's rows in the fixture's company. A SUM without
    // GROUP BY yields a row even when nothing matches, so -1 means the query itself gave no
    // result, and it cannot be confused with the quantities expected here.
    double impegnato(const QString &articolo)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"Quantità Impegnato\") AS q FROM \"Contabile Articoli\" WHERE "
                                            "\"Codice Articolo\" = ?"),
                             {articolo}));
        return q.next() ? q.numero(QStringLiteral("q")) : -1;
    }

    QString log() const
    {
        QFile f(ImportImpegni::percorsoLog());
        // A log that cannot be opened reads as empty text, so a check on how it begins fails
        // instead of passing unnoticed.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    DatabaseAzienda altra;
    QString m_file;
};

// Four commitments each meet a different rule: 1 has a gap in its rows, 2 has no row 0, 3 is
// outside the dates and 4 already exists in the destination.
TEST_P(ImportImpegniTest, CopiatiDaUnAltraAziendaConAnagraficheERigheFinoAlPrimoBuco)
{
    impegno(1, QString(QLatin1String("")), QDate(2025, 4, 1), {0, 1, 3}); // row 3 follows a gap
    impegno(2, QStringLiteral("B"), QDate(2025, 4, 2), {1});
    impegno(3, QString(QLatin1String("")), QDate(2025, 6, 1), {0}); // outside the dates
    impegno(4, QString(QLatin1String("")), QDate(2025, 4, 3), {1});
    // Commitment 4 is already in the company: never overwritten.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Impegni da Clienti"),
                              {{QStringLiteral("Numero"), 4},
                               {QStringLiteral("Serie"), QString(QLatin1String(""))},
                               {QStringLiteral("Codice Cliente"), QStringLiteral("000012")}}));

    // The dates are given as day/month/year text. Commitment 1 is dated exactly on the first day
    // and is expected in the result, so the lower bound is inclusive.
    SelezioneImportImpegni s;
    s.daData = QStringLiteral("01/04/2025");
    s.aData = QStringLiteral("30/04/2025");
    EsitoImportImpegni e;
    ASSERT_TRUE(ImportImpegni(db, 5).Esegui_Import(m_file, s, e))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Commitments 1 and 2 are imported and 4 is skipped. Number 3 is in neither count, because the
    // date selection leaves it out before it can be refused.
    EXPECT_EQ(e.importati, 2) << log().toStdString();
    EXPECT_EQ(e.saltati, 1);
    EXPECT_TRUE(avvisi.testi().contains(
        QStringLiteral("Impossibile importare l'ordine/impegno n. 4: documento già esistente.")));
    // An empty series leaves two slashes together, as in 1//000077. Number 4 still shows customer
    // 000012, its own, which proves that the header already there was not replaced.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Impegni da Clienti\" ORDER BY \"Numero\""),
                         {},
                         {QStringLiteral("Numero"), QStringLiteral("Serie"), QStringLiteral("Codice Cliente")}),
              (QStringList{QStringLiteral("1//000077"), QStringLiteral("2/B/000077"), QStringLiteral("4//000012")}));
    // Header and rows share a movement number of this company, never the other company's.
    const QStringList righe = righeLette(db,
                                         QStringLiteral(
                                             "SELECT m.\"Numero Riga\", m.\"Codice Articolo\" FROM "
                                             "\"Movimenti Magazzino\" m JOIN \"Impegni da Clienti\" i ON "
                                             "i.\"Numero Movimento\" = m.\"Numero Movimento\" WHERE i.\"Numero\" "
                                             "= 1 ORDER BY m.\"Numero Riga\""),
                                         {},
                                         {QStringLiteral("Numero Riga"), QStringLiteral("Codice Articolo")});
    // The join goes through the movement number, so these rows appear only if header and rows were
    // given the same one. Row 3 is missing because copying stops at the first absent number, 2.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("0/NUOVO9"), QStringLiteral("1/ART1")}));
    // 901 is the movement number of commitment 1 in the source, and no row may arrive with it.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Numero Movimento\" = 901")), 0);
    // Commitment 2 starts at row 1: nothing of it is copied but its header.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Numero\" = 2")), 0);
    // Commitments 1 and 2 name the same customer, yet the record must be there just once.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Clienti"), QStringLiteral("\"Codice Cliente\" = '000077'")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\" = 'NUOVO9'")),
              1);
    EXPECT_EQ(valoreDi(db,
                       QStringLiteral("Anagrafica Lotti"),
                       QStringLiteral("Data Scadenza"),
                       QStringLiteral("Lotto"),
                       "L9")
                  .toDate(),
              QDate(2026, 6, 30));
    // Row 0 of commitment 1 brings 2 of NUOVO9.
    EXPECT_EQ(impegnato(QStringLiteral("NUOVO9")), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Row 1 of commitment 1 brings 3 of ART1. Had row 3 been copied too, the sum would be 8; had
    // the row of commitment 2 been copied, it would be 6.
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 3);
    // The other company is only read.
    EXPECT_EQ(contaRighe(altra, QStringLiteral("Impegni da Clienti")), 4);
}

TEST_P(ImportImpegniTest, UnImpegnoNonCopiatoPerIntieroNonLasciaNullaEVaNelLog)
{
    // Row 0 needs the lot and row 1 does not, so this one commitment reaches the insert of every
    // table in the list below.
    impegno(1, QString(QLatin1String("")), QDate(2025, 4, 1), {0, 1});
    // Each table's first insert fails in turn.
    for (const char *tabella :
         {"Anagrafica Clienti", "Anagrafica Lotti", "Impegni da Clienti", "Movimenti Magazzino", "Contabile Articoli"}) {
        SCOPED_TRACE(tabella);
        // The passes share one database, so each starts from what the failed one before it left
        // behind, and the state is taken again each time.
        const QStringList prima = istantanea();
        // Customers and lots are also counted on their own, since they are added on behalf of the
        // commitment and have to disappear with it.
        const int clienti = contaRighe(db, QStringLiteral("Anagrafica Clienti"));
        const int lotti = contaRighe(db, QStringLiteral("Anagrafica Lotti"));
        const QString t = QString::fromUtf8(tabella);
        // The fault hits statements that begin with INSERT and mention the table, whatever their
        // case. Reads of the same table still work, so the import gets as far as the write.
        ImpostaGuastoDiProva([t](const QString &sql) {
            return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) && sql.contains(t, Qt::CaseInsensitive);
        });
        EsitoImportImpegni e;
        // The run as a whole still succeeds when a commitment fails: the failure shows in the
        // skipped count and in the log, not in the return value.
        ASSERT_TRUE(ImportImpegni(db).Esegui_Import(m_file, {}, e));
        // The fault is removed before the checks, so that it cannot touch their statements or the
        // next pass.
        ImpostaGuastoDiProva({});
        EXPECT_EQ(e.importati, 0);
        EXPECT_EQ(e.saltati, 1);
        EXPECT_TRUE(log().startsWith(QStringLiteral("Ordine/impegno n. 1 non importato: "))) << log().toStdString();
        EXPECT_EQ(istantanea(), prima);
        EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Clienti")), clienti);
        EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Lotti")), lotti);
    }
    // With no fault the same commitment goes in, so none of the failed passes left a header that
    // would make it count as existing. ART1 at 3, not a multiple of it, shows that no earlier
    // attempt left its quantity in the totals.
    EsitoImportImpegni e;
    ASSERT_TRUE(ImportImpegni(db).Esegui_Import(m_file, {}, e));
    EXPECT_EQ(e.importati, 1);
    EXPECT_EQ(impegnato(QStringLiteral("ART1")), 3);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportImpegniTest);
