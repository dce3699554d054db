#include "ProvaDocumenti.h"

#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/RegistrazioneStampa.h"

namespace {

// Invoices of 110.00 (exempt VAT, no discounts) with a deposit of 10.00: 100.00 to pay on
// terms "RB" in three instalments at 30/60/90 days, commissions of 10 % to agent "AG1".
class RegistrazioneStampaTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = 1"));
        termini(QStringLiteral("RB3"), QStringLiteral("DF"), QStringLiteral("DS"));
        termini(QStringLiteral("FM3"), QStringLiteral("FM"), QStringLiteral("DF"));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Importi Fissi"),
                                  {{QStringLiteral("Fino a 1"), Valuta::daIntero(30).perDb()},
                                   {QStringLiteral("Importo 1"), Valuta::daIntero(1).perDb()},
                                   {QStringLiteral("Fino a 2"), Valuta::daIntero(1000).perDb()},
                                   {QStringLiteral("Importo 2"), Valuta::daDouble(2.5).perDb()}}));
    }

    void termini(const QString &codice, const QString &inizio, const QString &provvigioni)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), codice},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30/60/90")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Numero Rate"), 3},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
                                   {QStringLiteral("Flag Inizio Scadenza"), inizio},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")},
                                   {QStringLiteral("Flag calcolo provvigioni"), provvigioni}}));
    }

    // A saved document of the type on the terms, dated 15/01/2024.
    std::unique_ptr<DocumentoVendita> salvato(const QString &tipo = QStringLiteral("FATTURA"),
                                              const QString &pagamento = QStringLiteral("RB3"))
    {
        auto d = documento(tipo);
        const char *causale = tipo == QLatin1String("NOTA CREDITO") ? "002" : "001";
        EXPECT_EQ(d->applicaCausale(QString::fromLatin1(causale)).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        auto &t = d->testata();
        t.data = QDate(2024, 1, 15);
        t.scontoCliente = 0;
        t.codicePagamento = pagamento;
        t.acconto = Valuta::daIntero(10);
        t.agente = QStringLiteral("AG1");
        RigaDocumento r = riga(QStringLiteral("ART1"), 1, 110, QStringLiteral("015"));
        r.provvigione = 10;
        EXPECT_TRUE(d->inserisciRiga(r));
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        EXPECT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(d->totali().totaleDaPagare, Valuta::daIntero(100));
        return d;
    }

    // Rows as "/"-joined texts: dates in ISO form, amounts as plain numbers.
    QStringList lette(const QString &sql, const QStringList &colonne, const QStringList &importi)
    {
        QStringList righe;
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, {}));
        while (q.next()) {
            QStringList v;
            for (const QString &c : colonne) {
                const QVariant x = q.valore(c);
                if (importi.contains(c))
                    v << QString::number(Valuta::daDb(x).toDouble());
                else if (c.startsWith(QLatin1String("Data")))
                    v << x.toDate().toString(Qt::ISODate);
                else
                    v << x.toString().trimmed();
            }
            righe << v.join(QLatin1Char('/'));
        }
        return righe;
    }

    QStringList scadenze()
    {
        return lette(QStringLiteral("SELECT * FROM \"Scadenziario\" ORDER BY \"Numero Progressivo\""),
                     {QStringLiteral("Numero Progressivo"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Tipo di Effetto"),
                      QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Importo Pagato"),
                      QStringLiteral("Importo Bollo"),
                      QStringLiteral("NOTE")},
                     {QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Importo Pagato"),
                      QStringLiteral("Importo Bollo")});
    }

    QStringList provvigioni()
    {
        return lette(QStringLiteral("SELECT r.* FROM \"Provvigioni Righe\" r ORDER BY \"Numero Provvigione\", "
                                    "\"Numero Riga\""),
                     {QStringLiteral("Numero Provvigione"),
                      QStringLiteral("Numero Riga"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Imponibile"),
                      QStringLiteral("Provvigione"),
                      QStringLiteral("Tipo di Pagamento"),
                      QStringLiteral("Numero Effetto")},
                     {QStringLiteral("Imponibile"), QStringLiteral("Provvigione")});
    }

    int stampata(const DocumentoVendita &d)
    {
        return int(NumNullToZero(valoreDi(db,
                                          QStringLiteral("Fatture"),
                                          QStringLiteral("Stampata"),
                                          QStringLiteral("Numero"),
                                          double(d.documento().testata.numero))));
    }
};

TEST_P(RegistrazioneStampaTest, PrimaStampaRegistraAccontoRateBolliEProvvigioni)
{
    auto d = salvato();
    const auto e = AggiornaScadenziario(db, *d);
    ASSERT_TRUE(e.riuscita) << e.avvisi.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(e.registrata);
    EXPECT_EQ(e.scadenze, 4);
    EXPECT_EQ(e.righeProvvigione, 4);
    EXPECT_EQ(e.avvisi, QStringList{QStringLiteral("Calcolate e registrate n.4 nuove righe provvigione.")});
    // The deposit settled on the document date, then 33.34/33.33/33.33 a month apart, each with
    // the stamp of its bracket.
    const QStringList s = scadenze();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("1/2024-01-15"))) << s[0].toStdString();
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("/CO/10/10/0/Rilevaz. acconto"))) << s[0].toStdString();
    const QStringList rate{QStringLiteral("2024-02-15.*/RB/33.34/0/2.5/$"),
                           QStringLiteral("2024-03-15.*/RB/33.33/0/2.5/$"),
                           QStringLiteral("2024-04-15.*/RB/33.33/0/2.5/$")};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s[i + 1].contains(QRegularExpression(rate[i]))) << s[i + 1].toStdString();
    // Commissions: the deposit's row, then one per instalment tied to it.
    const QStringList p = provvigioni();
    ASSERT_EQ(p.size(), 4);
    EXPECT_TRUE(p[0].startsWith(QStringLiteral("1/0/2024-01-15"))) << p[0].toStdString();
    EXPECT_TRUE(p[0].endsWith(QStringLiteral("/10/1/CO/0"))) << p[0].toStdString();
    EXPECT_TRUE(p[1].endsWith(QStringLiteral("/33.34/3.334/RB/2"))) << p[1].toStdString();
    EXPECT_TRUE(p[3].endsWith(QStringLiteral("/33.33/3.333/RB/4"))) << p[3].toStdString();
    EXPECT_EQ(stampata(*d), 1);
}

TEST_P(RegistrazioneStampaTest, RistampaNonRegistraERegistrazioneRipetutaNonDuplica)
{
    auto d = salvato();
    ASSERT_TRUE(AggiornaScadenziario(db, *d).riuscita);
    const QStringList s = scadenze(), p = provvigioni();

    const auto ristampa = AggiornaScadenziario(db, *d);
    EXPECT_TRUE(ristampa.riuscita);
    EXPECT_TRUE(ristampa.giaStampata);
    EXPECT_EQ(scadenze(), s);
    EXPECT_EQ(provvigioni(), p);

    // The mark reset: the document's rows are written again in place of the old ones.
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
    const auto ancora = AggiornaScadenziario(db, *d);
    EXPECT_TRUE(ancora.registrata);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 4);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe")), 4);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 1);
    // Commissions mature at posting only on terms that say "AU".
    const auto maturate = [this] {
        return contaRighe(db, QStringLiteral("Provvigioni Righe"), QStringLiteral("\"Maturata\" <> 0"));
    };
    EXPECT_EQ(maturate(), 0);
    esegui(QStringLiteral("UPDATE \"Pagamenti\" SET \"Flag maturazione provvigioni\" = 'AU' WHERE \"Codice "
                          "Pagamento\" = 'RB3'"));
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
    ASSERT_TRUE(AggiornaScadenziario(db, *d).registrata);
    EXPECT_EQ(maturate(), 4);

    // A commission row already printed keeps the posting as it is.
    esegui(QStringLiteral("UPDATE \"Provvigioni Righe\" SET \"Stampata\" = 1 WHERE \"Tipo di Pagamento\" = 'CO'"));
    ASSERT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe"), QStringLiteral("\"Stampata\" <> 0")), 1);
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
    const QStringList conStampata = provvigioni();
    EXPECT_FALSE(AggiornaScadenziario(db, *d).registrata);
    EXPECT_EQ(provvigioni(), conStampata);
    esegui(QStringLiteral("UPDATE \"Provvigioni Righe\" SET \"Stampata\" = 0"));

    // Once an instalment is paid the rows stay as they are, the user is told, the mark is set.
    esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Data Pagamento\" = ?, \"Importo Pagato\" = \"Importo "
                          "Scadenza\" WHERE \"Tipo di Effetto\" = 'RB'"),
           {QDate(2024, 2, 15)});
    const QStringList pagate = scadenze(), provvigioniPagate = provvigioni();
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
    const auto bloccata = AggiornaScadenziario(db, *d);
    EXPECT_TRUE(bloccata.riuscita);
    EXPECT_FALSE(bloccata.registrata);
    EXPECT_EQ(bloccata.avvisi.size(), 1);
    EXPECT_EQ(scadenze(), pagate);
    EXPECT_EQ(provvigioni(), provvigioniPagate);
    EXPECT_EQ(stampata(*d), 1);
}

// A posting found again by the document's key (kind, number, series, year) after its date and
// counterpart changed: one set of rows, the new values on them; another year's rows of the same
// number are not the document's.
TEST_P(RegistrazioneStampaTest, RiregistrazioneDopoCambiDiTestataSostituisceLeRighe)
{
    controparte(QStringLiteral("Anagrafica Clienti"), QStringLiteral("000013"));
    auto d = salvato();
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Scadenziario"),
                              {{QStringLiteral("Numero Progressivo"), 900},
                               {QStringLiteral("tipo"), QStringLiteral("CL")},
                               {QStringLiteral("Codice Cliente"), QStringLiteral("000012")},
                               {QStringLiteral("Numero Documento"), double(d->testata().numero)},
                               {QStringLiteral("Serie"), QString()},
                               {QStringLiteral("Data Documento"), QDate(2023, 1, 15)},
                               {QStringLiteral("Importo Scadenza"), Valuta::daIntero(5).perDb()}}));
    ASSERT_TRUE(AggiornaScadenziario(db, *d).riuscita);
    ASSERT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 1 + 4);

    {
        // The print mark taken back as the window's own write: its stamp stays the window's.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(db.dichiaraMarcaPropria(d->token(), Sessione::corrente().IdPostazione));
        esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
        ASSERT_TRUE(tr.commit());
    }
    d->testata().data = QDate(2024, 2, 20);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000013")).stato, EsitoControparte::Accettata);
    d->testata().scontoCliente = 0;
    d->testata().codicePagamento = QStringLiteral("RB3");
    d->testata().agente = QStringLiteral("AG1");
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    const auto e = AggiornaScadenziario(db, *d);
    ASSERT_TRUE(e.riuscita);
    EXPECT_TRUE(e.registrata);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 1 + 4);
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Scadenziario"),
                         QStringLiteral("\"Codice Cliente\" = ? AND \"Data Documento\" = ?"),
                         {QStringLiteral("000013"), QDate(2024, 2, 20)}),
              4);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario"), QStringLiteral("\"Numero Progressivo\" = 900")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe")), 4);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 1);
}

TEST_P(RegistrazioneStampaTest, NotaDiCreditoFineMeseEDocumentiNonRegistrati)
{
    // A credit note on end-of-month terms: negated amounts and stamps, 29/02 of a leap year,
    // one commission row of kind "N" at the document date with positive amounts.
    auto n = salvato(QStringLiteral("NOTA CREDITO"), QStringLiteral("FM3"));
    ASSERT_TRUE(AggiornaScadenziario(db, *n).riuscita);
    const QStringList s = scadenze();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("/CO/-10/-10/0/Rilevaz. acconto"))) << s[0].toStdString();
    EXPECT_TRUE(s[1].contains(QRegularExpression(QStringLiteral("2024-02-29.*/RB/-33.34/0/-2.5/$"))))
        << s[1].toStdString();
    EXPECT_TRUE(s[2].contains(QStringLiteral("2024-03-31"))) << s[2].toStdString();
    EXPECT_TRUE(s[3].contains(QStringLiteral("2024-04-30"))) << s[3].toStdString();
    EXPECT_EQ(lette(QStringLiteral("SELECT * FROM \"Provvigioni Testate\""),
                    {QStringLiteral("Tipo documento"), QStringLiteral("Totale Provvigione")},
                    {QStringLiteral("Totale Provvigione")}),
              QStringList{QStringLiteral("N/11")});
    EXPECT_TRUE(provvigioni().value(0).endsWith(QStringLiteral("/110/11/RB/0")));

    // Other types and integration invoices are marked but never posted.
    esegui(QStringLiteral("DELETE FROM \"Scadenziario\""));
    auto f = salvato();
    f->testata().tipoFattura = 8;
    const auto e = AggiornaScadenziario(db, *f);
    EXPECT_TRUE(e.riuscita);
    EXPECT_FALSE(e.registrata);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
    EXPECT_EQ(stampata(*f), 1);
}

TEST_P(RegistrazioneStampaTest, OgniIstruzioneFallitaNonLasciaNulla)
{
    auto d = salvato();
    bool riuscita = false;
    for (int n = 1; !riuscita && n < 200; ++n) {
        SCOPED_TRACE(n);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscita = AggiornaScadenziario(db, *d).riuscita;
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscita) << "statement " << n << " failed and the posting went through";
            ASSERT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
            ASSERT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe")), 0);
            ASSERT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 0);
            ASSERT_EQ(stampata(*d), 0);
        }
    }
    ASSERT_TRUE(riuscita);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 4);
    EXPECT_EQ(stampata(*d), 1);
}

TEST_P(RegistrazioneStampaTest, PagamentoMancanteEPrimaRataIvaConUnaRata)
{
    // A payment code missing from the terms: the settled deposit only, with the message.
    auto d = salvato(QStringLiteral("FATTURA"), QStringLiteral("RB3"));
    esegui(QStringLiteral("DELETE FROM \"Pagamenti\" WHERE \"Codice Pagamento\" = 'RB3'"));
    auto e = AggiornaScadenziario(db, *d);
    EXPECT_TRUE(e.riuscita);
    EXPECT_EQ(e.avvisi, QStringList{QStringLiteral("Codice pagamento non trovato in archivio.")});
    EXPECT_EQ(scadenze().size(), 1);
    EXPECT_EQ(stampata(*d), 1);

    // "IV" with one instalment: the warning, then that instalment takes the whole amount to pay.
    esegui(QStringLiteral("DELETE FROM \"Scadenziario\""));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Pagamenti"),
                              {{QStringLiteral("Codice Pagamento"), QStringLiteral("IV1")},
                               {QStringLiteral("Tipo Pagamento"), QStringLiteral("RD")},
                               {QStringLiteral("Numero Rate"), 1},
                               {QStringLiteral("Flag prima rata"), QStringLiteral("IV")}}));
    auto f = salvato(QStringLiteral("FATTURA"), QStringLiteral("IV1"));
    e = AggiornaScadenziario(db, *f);
    EXPECT_TRUE(e.registrata);
    EXPECT_NE(f->testata().numero, d->testata().numero);
    EXPECT_TRUE(
        e.avvisi.contains(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate.")));
    const QStringList s = scadenze();
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[1].contains(QStringLiteral("/RD/100/0/0/"))) << s[1].toStdString();
}

// Posting asks the database the same number of statements for 40 rows as for 4: the items'
// purchase costs of commissions on margin are read in one statement, not one per row. Rows of
// 2 x 10.00 alternate items costing 4.00 and 6.00: 12.00 and 8.00 of margin, 10 % of it owed.
TEST_P(RegistrazioneStampaTest, IstruzioniCheNonCresconoConLeRighe)
{
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Provvigioni su ricavo\" = 1"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = CASE WHEN \"Codice "
                          "Articolo\" = 'ART1' THEN 4 ELSE 6 END"));
    QMap<int, quint64> istruzioni;
    for (const int righe : {4, 40}) {
        SCOPED_TRACE(righe);
        auto d = documento(QStringLiteral("FATTURA"));
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2024, 1, 15);
        d->testata().scontoCliente = 0;
        d->testata().codicePagamento = QStringLiteral("RB3");
        d->testata().agente = QStringLiteral("AG1");
        for (int i = 0; i < righe; ++i) {
            RigaDocumento r = riga(i % 2 ? QStringLiteral("ART2") : QStringLiteral("ART1"),
                                   2,
                                   10,
                                   QStringLiteral("015"));
            r.provvigione = 10;
            ASSERT_TRUE(d->inserisciRiga(r));
        }
        ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        for (const char *t : {"Provvigioni Righe", "Provvigioni Testate"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        const quint64 prima = IstruzioniEseguite();
        const auto e = AggiornaScadenziario(db, *d);
        istruzioni[righe] = IstruzioniEseguite() - prima;
        ASSERT_TRUE(e.registrata) << e.avvisi.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(lette(QStringLiteral("SELECT * FROM \"Provvigioni Testate\""),
                        {QStringLiteral("Totale Imponibile"), QStringLiteral("Totale Provvigione")},
                        {QStringLiteral("Totale Imponibile"), QStringLiteral("Totale Provvigione")}),
                  QStringList{QStringLiteral("%1/%2").arg(righe * 10).arg(righe)});
    }
    EXPECT_EQ(istruzioni[40], istruzioni[4]);
}

// The same statements for three instalments as for one: the register rows, the commission rows
// of agent and sub-agent and the register counter are written once each, whatever the
// instalments. Each invoice: the deposit row and its instalments; two commission rows (agent and
// sub-agent) for the deposit and for each instalment.
TEST_P(RegistrazioneStampaTest, IstruzioniCheNonCresconoConLeRate)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Pagamenti"),
                              {{QStringLiteral("Codice Pagamento"), QStringLiteral("RB1")},
                               {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                               {QStringLiteral("Numero Rate"), 1},
                               {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                               {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                               {QStringLiteral("Flag prima rata"), QStringLiteral("NO")},
                               {QStringLiteral("Flag calcolo provvigioni"), QStringLiteral("DS")}}));
    QList<quint64> istruzioni;
    for (const char *pagamento : {"RB1", "RB3"}) {
        auto d = salvato(QStringLiteral("FATTURA"), QString::fromLatin1(pagamento));
        d->testata().subagente = QStringLiteral("AG2");
        const quint64 prima = IstruzioniEseguite();
        const auto e = AggiornaScadenziario(db, *d);
        istruzioni << IstruzioniEseguite() - prima;
        ASSERT_TRUE(e.registrata) << e.avvisi.join(QLatin1Char('/')).toStdString();
    }
    EXPECT_EQ(scadenze().size(), (1 + 1) + (1 + 3));
    EXPECT_EQ(provvigioni().size(), 2 * (1 + 1) + 2 * (1 + 3));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Testate")), 4);
    EXPECT_EQ(istruzioni.at(1), istruzioni.at(0));
}

// A document's rows already in the register and its commission headers are found along an index
// on the document's number, not by reading every row of the kind: each statement the posting runs
// on them (the check and the deletes of a posting again) is planned on one. A company of an
// older version gets the two indexes from the schema alignment.
TEST_P(RegistrazioneStampaTest, RigheDelDocumentoCercateLungoUnIndice)
{
    const bool postgres = GetParam() == MotoreDb::Postgres;
    const QString scadenze = QStringLiteral("Scadenziario"), testate = QStringLiteral("Provvigioni Testate");
    const QString perScadenze = db.dialetto().nomeIndiceFisico(scadenze, QStringLiteral("Key Numero Documento"));
    const QString perTestate = db.dialetto().nomeIndiceFisico(testate, QStringLiteral("Key Numero Doc"));
    for (const QString &i : {perScadenze, perTestate}) {
        ASSERT_TRUE(db.esegui(QStringLiteral("DROP INDEX ") + DialettoSql::id(i)));
    }
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_TRUE(aggiunte.contains(scadenze + QStringLiteral(".Key Numero Documento")))
        << aggiunte.join(u',').toStdString();
    EXPECT_TRUE(aggiunte.contains(testate + QStringLiteral(".Key Numero Doc"))) << aggiunte.join(u',').toStdString();

    auto d = salvato();
    ASSERT_TRUE(AggiornaScadenziario(db, *d).registrata);
    esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = 0"));
    QStringList istruzioni;
    ImpostaGuastoDiProva([&](const QString &sql) {
        istruzioni << sql;
        return false;
    });
    const auto e = AggiornaScadenziario(db, *d);
    ImpostaGuastoDiProva({});
    ASSERT_TRUE(e.registrata);

    // The plan whatever the values: PostgreSQL's generic one, with a scan made dear.
    const auto piano = [&](QString sql) {
        QStringList righe;
        Query q(db);
        if (postgres) {
            for (int n = 1; sql.contains(u'?'); ++n)
                sql.replace(sql.indexOf(u'?'), 1, QLatin1Char('$') + QString::number(n));
            EXPECT_TRUE(db.esegui(QStringLiteral("SET plan_cache_mode = force_generic_plan")));
            EXPECT_TRUE(db.esegui(QStringLiteral("SET enable_seqscan = off")));
            EXPECT_TRUE(db.esegui(QStringLiteral("PREPARE piano AS ") + sql)) << sql.toStdString();
            QStringList nulli;
            for (int n = 1; sql.contains(QLatin1Char('$') + QString::number(n)); ++n)
                nulli << QStringLiteral("NULL");
            EXPECT_TRUE(q.esegui(QStringLiteral("EXPLAIN EXECUTE piano(%1)").arg(nulli.join(u',')), {}));
        } else {
            EXPECT_TRUE(q.esegui(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, QVariantList(sql.count(u'?'))));
        }
        while (q.next())
            righe << q.valore(postgres ? 0 : 3).toString();
        for (const char *c : {"DEALLOCATE piano", "RESET plan_cache_mode", "RESET enable_seqscan"}) {
            EXPECT_TRUE(!postgres || db.esegui(QString::fromLatin1(c)));
        }
        return righe.join(u'\n');
    };
    int cercate = 0;
    for (const QString &sql : std::as_const(istruzioni)) {
        // An agent's own header alone is sought on its key, which leads with the agent.
        const bool suScadenze = sql.contains(QLatin1String("\"numero documento\""), Qt::CaseInsensitive);
        const bool lettura = sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                             || sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
        if (!lettura || (!suScadenze && sql.contains(QLatin1String("\"codice agente\""), Qt::CaseInsensitive)))
            continue;
        const bool suTestate = sql.contains(QLatin1String("\"numero doc\""), Qt::CaseInsensitive);
        if (!suScadenze && !suTestate)
            continue;
        ++cercate;
        const QString p = piano(sql);
        EXPECT_TRUE(!suScadenze || p.contains(perScadenze, Qt::CaseInsensitive)) << sql.toStdString() << "\n"
                                                                                 << p.toStdString();
        EXPECT_TRUE(!suTestate || p.contains(perTestate, Qt::CaseInsensitive)) << sql.toStdString() << "\n"
                                                                               << p.toStdString();
    }
    // The check, then the commission rows, headers and register rows deleted.
    EXPECT_EQ(cercate, 4) << istruzioni.join(u'\n').toStdString();
}

// A run posts each of its documents as a posting of its own would (the same rows under the same
// numbers, a document already printed left alone), and reads the registries the postings need
// (counterpart, payment terms, stamp amounts, currency) once for the run, not once a document.
TEST_P(RegistrazioneStampaTest, CorsaComeUnaAllaVoltaConLeAnagraficheLetteUnaVolta)
{
    std::vector<std::unique_ptr<DocumentoVendita>> documenti;
    QList<const DocumentoVendita *> corsa;
    for (int i = 0; i < 4; ++i) {
        documenti.push_back(salvato());
        corsa << documenti.back().get();
    }
    const auto azzera = [&] {
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Provvigioni Testate", "Provvigioni Righe"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = CASE WHEN \"Numero\" = ? THEN 1 ELSE 0 END"),
               {double(documenti[1]->testata().numero)});
    };
    azzera();
    for (const DocumentoVendita *d : std::as_const(corsa))
        EXPECT_TRUE(AggiornaScadenziario(db, *d).riuscita);
    const QStringList soleScadenze = scadenze(), soleProvvigioni = provvigioni();
    ASSERT_EQ(soleScadenze.size(), 3 * 4);
    ASSERT_EQ(soleProvvigioni.size(), 3 * 4);

    azzera();
    QStringList istruzioni;
    ImpostaGuastoDiProva([&](const QString &sql) {
        istruzioni << sql;
        return false;
    });
    const QList<EsitoRegistrazione> esiti = AggiornaScadenziario(db, corsa);
    ImpostaGuastoDiProva({});
    ASSERT_EQ(esiti.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(esiti[i].riuscita) << i;
        EXPECT_EQ(esiti[i].registrata, i != 1) << i;
        EXPECT_EQ(esiti[i].giaStampata, i == 1) << i;
        EXPECT_EQ(stampata(*documenti[size_t(i)]), 1) << i;
    }
    EXPECT_EQ(scadenze(), soleScadenze);
    EXPECT_EQ(provvigioni(), soleProvvigioni);
    const auto lette = [&](const char *tabella) {
        return istruzioni.filter(QStringLiteral("FROM \"%1\"").arg(QString::fromUtf8(tabella)), Qt::CaseInsensitive)
            .size();
    };
    EXPECT_LE(lette("Anagrafica Clienti"), 1) << istruzioni.join(u'\n').toStdString();
    EXPECT_LE(lette("Importi Fissi"), 1);
    EXPECT_LE(lette("Valute"), 1);
    // The rows of the run's terms, then the terms as the instalments read them.
    EXPECT_LE(lette("Pagamenti"), 2);
}

// A document of a run that cannot be posted (a name the database refuses) is left as it was,
// unmarked and with no rows, with its message; the documents before and after it are posted.
TEST_P(RegistrazioneStampaTest, CorsaConUnDocumentoCheNonSiRegistraRegistraGliAltri)
{
    std::vector<std::unique_ptr<DocumentoVendita>> documenti;
    QList<const DocumentoVendita *> corsa;
    for (int i = 0; i < 3; ++i) {
        documenti.push_back(salvato());
        corsa << documenti.back().get();
    }
    documenti[1]->testata().ragioneSociale = QStringLiteral("Rossi") + QChar(0) + QStringLiteral(" Srl");
    const QList<EsitoRegistrazione> esiti = AggiornaScadenziario(db, corsa);
    ASSERT_EQ(esiti.size(), 3);
    for (const int i : {0, 2}) {
        EXPECT_TRUE(esiti[i].riuscita && esiti[i].registrata) << i;
        EXPECT_EQ(esiti[i].scadenze, 4) << i;
        EXPECT_EQ(stampata(*documenti[size_t(i)]), 1) << i;
    }
    EXPECT_FALSE(esiti[1].riuscita);
    EXPECT_FALSE(esiti[1].avvisi.isEmpty());
    EXPECT_EQ(stampata(*documenti[1]), 0);
    EXPECT_EQ(scadenze().size(), 2 * 4);
    EXPECT_EQ(provvigioni().size(), 2 * 4);
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Scadenziario"),
                         QStringLiteral("\"Numero Documento\" = ?"),
                         {double(documenti[1]->testata().numero)}),
              0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(RegistrazioneStampaTest);
