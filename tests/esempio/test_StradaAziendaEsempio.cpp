// The sample company as shipped walks the road a newcomer tries, through the engines the windows
// use: a quote, the commitment made from it, two DDTs fulfilling it, a deferred invoice of both,
// its print and e-invoice, a received e-invoice, a credit note and a hand load, with no message on
// the way and the stock right at each step; then the roads of the shipped documents: the periodic
// contracts' invoices, the retail chain's Filconad file, the accounting export, the year-end
// inventory and journal, the receivables and their invoices, the bank receipts' lists and files,
// the warehouse closing, the stock inquiries, the staff's bill, the planning from commitments and
// the sales statistics.
#include "contracts/FattureContratti.h"
#include "contracts/StampeContratti.h"
#include "core/Impostazioni.h"
#include "core/ParametriAzienda.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "documents/CampiObbligatori.h"
#include "documents/CausaliEvasione.h"
#include "documents/DocumentoVendita.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/ImpegniDaPreventivi.h"
#include "documents/PianiGenerazione.h"
#include "documents/ScadenzeDocumento.h"
#include "exchange/EsportazioneEuritmo.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/Fedelta.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/ScritturaMovimenti.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "documents/FatturazioneDifferita.h"
#include "documents/StampaFatturaStandard.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "einvoice/ImportFattureMagazzino.h"
#include "einvoice/ImportFattureXML.h"
#include "einvoice/OrdineElettronico.h"
#include "exchange/EsportazioneFilconad.h"
#include "exchange/EsportazioneTeamSystem.h"
#include "exchange/clsExportOrdiniXML.h"
#include "pos/ImpostazioniCassa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "production/clsODP.h"
#include "documents/RegistrazioneStampa.h"
#include "receivables/EmissioneEffetti.h"
#include "receivables/ExportContabilita.h"
#include "receivables/RegistroScadenze.h"
#include "receivables/StampaBrogliaccio.h"
#include "receivables/clsDistinteEffetti.h"
#include "core/ricerche/RicercheCliFor.h"
#include "reports/Statistiche.h"
#include "shell/AzzeraArchivi.h"
#include "production/AnalisiFabbisogni.h"
#include "production/FabbisognoDaImpegni.h"
#include "production/GenerazioneODP.h"
#include "production/clsDistinteBasi.h"
#include "warehouse/MovimentiArticolo.h"
#include "warehouse/SchedeArticoli.h"
#include "warehouse/ChiusuraMagazzino.h"
#include "warehouse/Inventario.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlRecord>

#include <cmath>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class StradaAziendaEsempio : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString errore;
        ASSERT_TRUE(CreazioneDatabase::caricaTsv(db, QStringLiteral(CORVELLA_ESEMPIO), &errore))
            << errore.toStdString();
        m_azienda = Sessione::corrente().azienda;
        m_postazione = Sessione::corrente().IdPostazione;
        apriSessione();
        ASSERT_EQ(CaricaParametriAzienda(), EsitoCaricamento::Caricato);
        piani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(piani);
    }
    void TearDown() override
    {
        if (!IsSkipped())
            numerazioniInOrdine();
        Sessione::corrente().azienda = m_azienda;
        Sessione::corrente().IdPostazione = m_postazione;
        DbTest::TearDown();
    }

    DatabaseAzienda &sdb() { return Sessione::corrente().database(); }

    // Whatever a road made, each numbering of the sample still runs as a firm's does: by number,
    // the dates never go back (a document made before the sample's last one would get a higher
    // number with an earlier date).
    void numerazioniInOrdine()
    {
        const struct
        {
            const char *tabella, *numero, *data, *serie;
        } numerazioni[] = {
            {"Fatture", "Numero", "data", "Serie"},
            {"Documenti di trasporto", "Numero", "data", "Serie"},
            {"Impegni da Clienti", "Numero", "data", "Serie"},
            {"Preventivi", "Numero", "data", "Serie"},
            {"Ordini a Fornitori", "Numero", "data", "Serie"},
            {"Distinte", "Numero Distinta", "Data Distinta", nullptr},
            {"ODP Testate", "Numero ODP", "Data ODP", nullptr},
        };
        for (const auto &n : numerazioni) {
            const QString serie = n.serie ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(n.serie))
                                          : QStringLiteral("''");
            Query q(sdb());
            ASSERT_TRUE(q.esegui(QStringLiteral("SELECT %1 AS s, \"%2\" AS n, \"%3\" AS d FROM \"%4\" ORDER BY 1, 2")
                                     .arg(serie,
                                          QString::fromUtf8(n.numero),
                                          QString::fromUtf8(n.data),
                                          QString::fromUtf8(n.tabella)),
                                 {}))
                << n.tabella;
            QString seriePrima;
            qint64 numeroPrima = 0;
            QDate dataPrima;
            while (q.next()) {
                const QString s = q.testo(QStringLiteral("s")).trimmed().toUpper();
                const auto numero = qint64(q.numero(QStringLiteral("n")));
                const QDate data = q.data(QStringLiteral("d")).date();
                if (s == seriePrima && dataPrima.isValid()) {
                    EXPECT_GE(data, dataPrima) << n.tabella << " '" << s.toStdString() << "' " << numero << " del "
                                               << data.toString(Qt::ISODate).toStdString() << " dopo " << numeroPrima
                                               << " del " << dataPrima.toString(Qt::ISODate).toStdString();
                }
                seriePrima = s;
                numeroPrima = numero;
                dataPrima = data;
            }
        }
    }

    // A column of the company record, as the windows propose it.
    QString azienda(const char *colonna)
    {
        Query q(sdb());
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Tabella Azienda\"").arg(QString::fromUtf8(colonna)), {}));
        return q.next() ? q.valore(0).toString().trimmed() : QString();
    }

    // The column of [Contabile Articoli] summed over deposits.
    double progressivo(const char *colonna, const QString &articolo = QStringLiteral("CH1318"))
    {
        Query q(sdb());
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = ?")
                         .arg(QString::fromUtf8(colonna)),
                     {articolo}));
        return q.next() ? q.valore(0).toDouble() : 0;
    }

    void nienteDetto(const char *passo)
    {
        EXPECT_TRUE(avvisi.testi().isEmpty()) << passo << ": " << avvisi.testi().join(" | ").toStdString();
        avvisi.azzera();
    }

    // A document typed as the window does: the type's default causal, the customer, the rows
    // with the item's proposals and the typed quantity.
    std::unique_ptr<DocumentoVendita> nuovo(const QString &tipo, const QDate &data)
    {
        auto d = std::make_unique<DocumentoVendita>(sdb(), tipo, 7);
        d->azzera();
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        d->testata().data = data;
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000001")).stato, EsitoControparte::Accettata);
        return d;
    }
    void rigaArticolo(DocumentoVendita &d, const QString &articolo, double quantita)
    {
        RigaDocumento r;
        r.articolo = articolo;
        (void) d.proponiArticolo(r);
        r.quantita = quantita;
        if (!r.dataEvasione.isValid())
            r.dataEvasione = d.testata().data.addDays(10);
        EXPECT_TRUE(d.inserisciRiga(r)) << avvisi.testi().join(" | ").toStdString();
    }

    // A DDT from the commitment as its selection dialog plans it and the document window builds
    // it: with partial fulfilment, the commitment's item row goes in with the typed quantity.
    void ddtDaImpegno(qint64 numero, const QDate &data, double quantita)
    {
        const QString causaleImpegno = GetCausaleDocumentoOrdine(sdb(),
                                                                 QStringLiteral("IMPEGNO"),
                                                                 QStringLiteral("1"),
                                                                 QString());
        ASSERT_TRUE(
            CausaliEvasione::impostazioniMancanti(sdb(), {causaleImpegno}, QStringLiteral("DDT IMPEGNO")).isEmpty());
        const QString causale = GetCausaleCaricoEvasione(sdb(), QStringLiteral("DDT IMPEGNO"), causaleImpegno);
        ASSERT_FALSE(causale.isEmpty());
        ASSERT_TRUE(ScriviPiano(piani,
                                TipoPiano::FatturaImpegno,
                                {{QString::number(numero),
                                  QString(),
                                  data.toString(QStringLiteral("dd/MM/yyyy")),
                                  QStringLiteral("1"),
                                  QString(),
                                  QStringLiteral("07/12/2026"),
                                  causale,
                                  QString(),
                                  QStringLiteral("RIFERIMENTI INTERNI")}}));
        auto d = std::make_unique<DocumentoVendita>(sdb(), QStringLiteral("DDT"), 7);
        d->azzera();
        QList<RigaDocumento> parziali;
        OpzioniGenerazione o;
        o.docGe = QStringLiteral("DDT IMPEGNO");
        o.docVe = QStringLiteral("DDT");
        o.cartellaPiani = piani;
        o.documento = d.get();
        o.righeParziali = &parziali;
        const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
        ASSERT_TRUE(e.pianoLetto);
        ASSERT_TRUE(e.fallimenti.isEmpty()) << e.fallimenti.join(u'|').toStdString();
        for (RigaDocumento r : parziali) {
            if (!r.descrittiva())
                r.quantita = quantita;
            ASSERT_TRUE(d->inserisciRiga(r, -1, true)) << avvisi.testi().join(" | ").toStdString();
        }
        ASSERT_TRUE(d->calcolaTotali());
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(" | ").toStdString();
        EXPECT_EQ(d->testata().numero, numero);
    }

    // Quote 1 for 12 wrenches, its commitment, and two DDTs fulfilling it (7, then 5), in the
    // December after the sample's last documents: the DDTs are 21 and 22, after its 20.
    void dalPreventivoAiDueDdt()
    {
        // Quote 1: 12 wrenches. A quote commits nothing.
        {
            auto d = nuovo(QStringLiteral("PREVENTIVO"), QDate(2026, 12, 7));
            // The expected delivery the commitment will need.
            d->testata().dataDDT = QDate(2026, 12, 11);
            rigaArticolo(*d, QStringLiteral("CH1318"), 12);
            ASSERT_TRUE(d->salva()) << avvisi.testi().join(" | ").toStdString();
        }
        nienteDetto("preventivo");
        EXPECT_EQ(progressivo("Quantità Impegnato"), 0);

        // The commitment from the quote, as its selection window proposes it.
        SelezioneImpegniDaPreventivi s;
        s.tutteLeRighe = true;
        s.causale = azienda("Codice causale impegni");
        s.numero = 1;
        s.dataImpegni = QStringLiteral("07/12/2026");
        ASSERT_EQ(PianificaImpegniDaPreventivi(sdb(), piani, s), 1);
        {
            OpzioniGenerazione o;
            o.docGe = ModoImpegnoDaPreventivo;
            o.docVe = QStringLiteral("IMPEGNO");
            o.cartellaPiani = piani;
            const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
            ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
        }
        nienteDetto("impegno");
        EXPECT_EQ(progressivo("Quantità Impegnato"), 12);

        // Two DDTs fulfil it: 7, then the 5 left. Each unloads and takes its part off the committed.
        ddtDaImpegno(21, QDate(2026, 12, 9), 7);
        nienteDetto("primo DDT");
        EXPECT_EQ(progressivo("Quantità Impegnato"), 5);
        EXPECT_EQ(progressivo("Quantità Scarichi"), 7);
        ddtDaImpegno(22, QDate(2026, 12, 11), 5);
        nienteDetto("secondo DDT");
        EXPECT_EQ(progressivo("Quantità Impegnato"), 0);
        EXPECT_EQ(progressivo("Quantità Scarichi"), 12);
    }

    // The progressives by deposit, item and lot; a rebuild leaves out the rows it finds all zero.
    QStringList progressiviPerRiga()
    {
        const QStringList colonne = {QStringLiteral("Quantità Giacenza Iniziale"),
                                     QStringLiteral("Valore Giacenza Iniziale"),
                                     QStringLiteral("Quantità Carichi"),
                                     QStringLiteral("Quantità altri Carichi"),
                                     QStringLiteral("Valore Carichi"),
                                     QStringLiteral("Quantità Scarichi"),
                                     QStringLiteral("Quantità altri Scarichi"),
                                     QStringLiteral("Valore Scarichi"),
                                     QStringLiteral("Quantità Impegnato"),
                                     QStringLiteral("Valore Impegnato"),
                                     QStringLiteral("Quantità Ordinato"),
                                     QStringLiteral("Valore Ordinato")};
        QStringList r;
        Query q(sdb());
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Contabile Articoli\" ORDER BY \"Deposito\", "
                                            "\"Codice Articolo\", \"Lotto\""),
                             {}));
        while (q.next()) {
            QStringList v;
            bool zero = true;
            for (const QString &c : colonne) {
                zero = zero && q.numero(c) == 0;
                v << QString::number(q.numero(c), 'g', 12);
            }
            if (!zero)
                r << q.testo(QStringLiteral("Deposito")) + u'/' + q.testo(QStringLiteral("Codice Articolo")) + u'/'
                         + q.testo(QStringLiteral("Lotto")) + u'/' + v.join(u'/');
        }
        return r;
    }

    QString piani;

private:
    ImpostazioniAzienda m_azienda;
    QString m_postazione;
};

TEST_P(StradaAziendaEsempio, DalPreventivoAiDueDdt)
{
    ASSERT_EQ(GetEsistenzaTotaleArticolo(sdb(), QStringLiteral("CH1318")), 0);

    ASSERT_NO_FATAL_FAILURE(dalPreventivoAiDueDdt());

    // Nothing committed is left, the 12 delivered are out of stock.
    EXPECT_EQ(GetEsistenzaTotaleArticolo(sdb(), QStringLiteral("CH1318")), -12);

    // The commitment planned again by its number, for an invoice: nothing is left to fulfil, so
    // no document of its reference row alone is built, and the run says why.
    ASSERT_TRUE(ScriviPiano(piani,
                            TipoPiano::FatturaImpegno,
                            {{QStringLiteral("106"),
                              QString(),
                              QStringLiteral("12/12/2026"),
                              QStringLiteral("1"),
                              QString(),
                              QStringLiteral("07/12/2026"),
                              QString(),
                              QString(),
                              QStringLiteral("RIFERIMENTI INTERNI")}}));
    DocumentoVendita fattura(sdb(), QStringLiteral("FATTURA"), 7);
    fattura.azzera();
    OpzioniGenerazione o;
    o.docGe = QStringLiteral("FATTURA IMPEGNO");
    o.docVe = QStringLiteral("FATTURA");
    o.cartellaPiani = piani;
    o.documento = &fattura;
    const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
    ASSERT_TRUE(e.pianoLetto);
    EXPECT_EQ(e.primoNumero, 0);
    EXPECT_EQ(e.fallimenti, QStringList{QStringLiteral("Impegno n. 1: nessuna riga da evadere.")});
    EXPECT_TRUE(fattura.righe().isEmpty());
}

// The whole road: the DDTs invoiced together (no stock moves again), the invoice printed and
// written as an e-invoice, a received e-invoice, a credit note and a hand load.
TEST_P(StradaAziendaEsempio, DalPreventivoAlCaricoAMano)
{
    ASSERT_EQ(GetEsistenzaTotaleArticolo(sdb(), QStringLiteral("CH1318")), 0);

    ASSERT_NO_FATAL_FAILURE(dalPreventivoAiDueDdt());

    // The deferred invoice of both DDTs, planned as its window does: no stock moves again.
    SelezioneDDTDaFatturare sel;
    sel.daData = QDate(2026, 12, 1);
    sel.aData = QDate(2026, 12, 31);
    DatiFattureDifferite dati;
    dati.causale = azienda("Codice causale fatture diff");
    dati.data = QStringLiteral("14/12/2026");
    dati.numero = TrovaNumeroFattura(sdb(), QString());
    const auto piano = PianificaFattureDifferite(sdb(), sel, dati);
    ASSERT_TRUE(piano);
    ASSERT_EQ(piano->fatture, 1);
    ASSERT_EQ(piano->righe.size(), 2);
    ASSERT_TRUE(ScriviPiano(piani, TipoPiano::FatturaDifferita, piano->righe));
    {
        OpzioniGenerazione o;
        o.cartellaPiani = piani;
        const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
        ASSERT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    }
    nienteDetto("fattura differita");
    EXPECT_EQ(progressivo("Quantità Scarichi"), 12);

    DocumentoVendita fattura(sdb(), QStringLiteral("FATTURA DIFFERITA"), 7);
    // The number after the sample's last invoice.
    ASSERT_EQ(dati.numero, 106);
    ASSERT_EQ(fattura.carica(dati.numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_TRUE(fattura.calcolaTotali());
    // 12 at 5.90 less nothing: 70.80 plus 22 % VAT.
    EXPECT_EQ(fattura.totali().totaleDocumento.testo(2), QStringLiteral("86.38"));

    // Its print and its e-invoice.
    {
        SuperficieStampa superficie;
        clsVelograf v(superficie);
        EXPECT_GE(StampaFatturaStandard(sdb(), fattura.documento(), fattura.totali(), v), 1);
        superficie.terminaDocumento();
    }
    nienteDetto("stampa");
    const EsitoFileXml xml = GeneraFatturaPA(sdb(), fattura, {});
    EXPECT_TRUE(xml.scritto) << xml.segnalazioni.join(u'\n').toStdString();
    EXPECT_EQ(xml.errori, 0) << xml.segnalazioni.join(u'\n').toStdString();
    {
        QFile f(xml.nomeFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << xml.nomeFile.toStdString();
        const QByteArray testo = f.readAll();
        EXPECT_TRUE(testo.contains("<TipoDocumento>TD24</TipoDocumento>"));
        EXPECT_TRUE(testo.contains("<RegimeFiscale>RF01</RegimeFiscale>"));
    }
    avvisi.azzera();

    // The same invoice as the Filconad file of its customer: a group for each DDT it names, with
    // the DDT's destination, and the wrenches of each.
    {
        EsportazioneFilconad::Selezione s;
        s.daData = QDate(2026, 12, 1);
        s.aData = QDate(2026, 12, 31);
        s.cliente = QStringLiteral("000001");
        const QString file = cartella() + QStringLiteral("/filconad.txt");
        const auto e = EsportazioneFilconad::ExportFattureFilConad(sdb(), file, s);
        EXPECT_FALSE(e.errore);
        EXPECT_EQ(e.righe, 2);
        QFile f(EsportazioneFilconad::FileErrori());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(e.problemi, 0) << f.readAll().toStdString();
    }
    avvisi.azzera();

    // A received e-invoice from the screws' supplier loads 30 wrenches, with the import window's
    // stored choices.
    {
        const ImportFattureXML::Impostazioni i = ImportFattureXML::LeggiImpostazioniImport(sdb());
        OpzioniImportMagazzino o;
        o.deposito = i.deposito;
        o.causaleFatture = i.causaleFatture;
        o.causaleNoteCredito = i.causaleNoteCredito;
        o.codicePagamento = i.pagamento;
        o.listino = i.listino;
        o.codiceNazione = i.nazione;
        const ImportFattureXML::DatiStandardAzienda a = ImportFattureXML::LeggiDatiStandardAzienda(sdb());
        o.sottoconto = a.sottoconto;
        o.codiceIvaStandard = a.codiceIva;
        o.contropartitaCosti = a.contropartitaCosto;
        o.contropartitaRicavi = a.contropartitaRicavo;
        FatturaRicevuta f;
        f.tipo = TipoFatturaRicevuta::Ordinaria;
        f.cedente.idPaese = QStringLiteral("IT");
        f.cedente.idCodice = QStringLiteral("01876540376");
        f.cedente.denominazione = QStringLiteral("Viterie Emiliane Spa");
        f.cessionario.idPaese = QStringLiteral("IT");
        f.cessionario.idCodice = QStringLiteral("04187620150");
        CorpoFatturaRicevuta c;
        c.tipoDocumento = QStringLiteral("TD01");
        c.divisa = QStringLiteral("EUR");
        c.data = QStringLiteral("2026-12-12");
        c.numero = QStringLiteral("V-118");
        LineaFatturaRicevuta l;
        l.codici = {{QStringLiteral("CODICE ARTICOLO"), QStringLiteral("CH1318")}};
        l.descrizione = QStringLiteral("Chiave combinata 13 mm");
        l.quantita = 30;
        l.prezzoTotale = Valuta::daDouble(70.5);
        l.aliquotaIva = 22;
        l.unitaMisura = QStringLiteral("NR");
        c.linee << l;
        f.corpi << c;
        ImportFattureMagazzino import(sdb(), o);
        EsitoImportMagazzino e;
        EXPECT_TRUE(import.ImportFatturaPAPRMagazzino(f, e)) << e.registro.join(u'\n').toStdString();
    }
    avvisi.azzera();
    EXPECT_EQ(progressivo("Quantità Carichi"), 30);

    // A credit note takes 2 back; a hand load of 20.
    {
        auto d = nuovo(QStringLiteral("NOTA CREDITO"), QDate(2026, 12, 15));
        rigaArticolo(*d, QStringLiteral("CH1318"), 2);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(" | ").toStdString();
    }
    nienteDetto("nota di credito");
    {
        MovimentoMagazzino m(sdb(), 7);
        m.azzera();
        TestataMovimento &t = m.testata();
        t.causale = QStringLiteral("002");
        t.deposito = QStringLiteral("000001");
        t.tipoCliFor = QStringLiteral("F");
        t.controparte = QStringLiteral("000001");
        t.dataRegistrazione = QDate(2026, 12, 16);
        RigaMovimento r;
        r.riga.articolo = QStringLiteral("CH1318");
        r.riga.descrizione = QStringLiteral("Chiave combinata 13 mm");
        r.riga.unitaMisura = QStringLiteral("NR");
        r.riga.quantita = 20;
        r.riga.moltiplicatore = 1;
        r.riga.importo = Valuta::daDouble(47);
        r.prezzo = 2.35;
        m.righe() = {r};
        ASSERT_TRUE(m.salva()) << avvisi.testi().join(" | ").toStdString();
    }
    nienteDetto("carico a mano");

    // Loaded 30 + 20, unloaded 12 less the 2 returned, nothing committed: 40 in stock.
    EXPECT_EQ(progressivo("Quantità Carichi"), 50);
    EXPECT_EQ(progressivo("Quantità Scarichi"), 10);
    EXPECT_EQ(progressivo("Quantità Impegnato"), 0);
    EXPECT_EQ(GetEsistenzaTotaleArticolo(sdb(), QStringLiteral("CH1318")), 40);
}

// A commitment of the town council, a public body, sent back as the pre-agreed order it asked
// for: written without a problem to log.
TEST_P(StradaAziendaEsempio, ImpegnoDelComuneComeOrdinePreconcordato)
{
    auto d = std::make_unique<DocumentoVendita>(sdb(), QStringLiteral("IMPEGNO"), 7);
    d->azzera();
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    d->testata().data = QDate(2026, 12, 10);
    d->testata().dataDDT = QDate(2026, 12, 21);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000003")).stato, EsitoControparte::Accettata);
    rigaArticolo(*d, QStringLiteral("CH1318"), 4);
    ASSERT_TRUE(d->calcolaTotali());
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(" | ").toStdString();
    nienteDetto("impegno del comune");
    clsExportOrdiniXML::Registra();
    ApriLogErroriOrdiniXML();
    int errori = 0;
    const QString nome = cartella() + QLatin1Char('/') + NomeFileOrdineElettronico(sdb(), QStringLiteral("1"));
    const EsitoOrdineElettronico e = GeneraOrdineElettronico(sdb(), *d, {}, nome, nome, errori);
    ImpostaScrittoreOrdinePreconcordato({});
    QFile log(FileLogOrdiniXML());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(e.scritto) << log.readAll().toStdString();
    EXPECT_EQ(errori, 0) << log.readAll().toStdString();
    QFile f(e.nomeFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<cbc:EndpointID schemeID=\"0201\">UFK9J2</cbc:EndpointID>")) << xml.toStdString();
    EXPECT_EQ(d->testata().paProgInvio, 1);
    nienteDetto("ordine preconcordato");
}

// The sample's released production order of ST0100 is its bill's cut list for 10 pieces, and it
// pays in with the stock check on: the product loaded, the components unloaded.
TEST_P(StradaAziendaEsempio, OrdineDiProduzioneVersato)
{
    clsODP s(sdb());
    auto o = s.Carica(1, 77);
    ASSERT_TRUE(o.has_value());
    ASSERT_EQ(o->testata.codicePadre, QStringLiteral("ST0100"));
    ASSERT_EQ(o->testata.stato, ODPRilasciato);
    const auto esplosi = s.RiesplodiDistinta(QStringLiteral("ST0100"), o->testata.quantita, {});
    ASSERT_TRUE(esplosi.has_value()) << s.motivo().toStdString();
    QStringList attesi, stored;
    for (const auto &m : *esplosi)
        attesi << QStringLiteral("%1 %2 %3").arg(m.componente, m.tipo).arg(m.quantitaRichiesta);
    for (const auto &m : o->materiali)
        stored << QStringLiteral("%1 %2 %3").arg(m.componente, m.tipo).arg(m.quantitaRichiesta);
    EXPECT_EQ(stored, attesi);
    OpzioniVersamento opz;
    opz.bloccaGiacenzaZero = true;
    opz.dataRegistrazione = QDate(2026, 12, 10);
    opz.causaleCarico = azienda("Codice causale carico produzione");
    opz.causaleScarico = azienda("Codice causale scarico produzione");
    const double lamiera = progressivo("Quantità Scarichi", QStringLiteral("LA0005"));
    const auto e = s.VersaProduzione(*o, opz, 77, true);
    ASSERT_TRUE(e.fatto()) << e.messaggio.toStdString();
    nienteDetto("versamento di produzione");
    EXPECT_EQ(e.righeCarico, 2); // the staff and its plate
    EXPECT_EQ(e.righeScarico, 4);
    EXPECT_EQ(progressivo("Quantità Carichi", QStringLiteral("ST0100")), 10);
    EXPECT_DOUBLE_EQ(progressivo("Quantità Scarichi", QStringLiteral("LA0005")) - lamiera, 4.5);
    EXPECT_EQ(s.LocalizzaRecord(1)->stato, ODPCompletato);
}

// The shipped deferred invoice for the building firm as an EURITMO file, with the sender the
// sample's settings hold: its DDT reference row gives every product row its NAD.
TEST_P(StradaAziendaEsempio, FatturaDifferitaInEuritmo)
{
    DocumentoVendita d(sdb(), QStringLiteral("FATTURA DIFFERITA"));
    ASSERT_EQ(d.carica(31, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_TRUE(d.calcolaTotali());
    d.testata().scadenze = GeneraTestoScadenze(sdb(), d.testata(), d.totali(), d.titolo());
    const QString file = cartella() + QStringLiteral("/fattura31.edi");
    ASSERT_TRUE(EsportazioneEuritmo::Scrivi(sdb(),
                                            d.tipo().parola,
                                            d.documento(),
                                            d.totali(),
                                            EsportazioneEuritmo::LeggiImpostazioni(sdb()),
                                            file,
                                            QStringLiteral("Euritmo")));
    nienteDetto("file Euritmo");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList tipi;
    for (const QString &r : righe)
        tipi << r.left(3);
    EXPECT_EQ(tipi.join(u' '), QStringLiteral("BGM NAS NAI PAT DET DES TAX NAD DET DES TAX NAD FTL IVA TMA"));
    EXPECT_EQ(righe.at(0).mid(3, 11), QStringLiteral("04187620150"));
    EXPECT_EQ(righe.at(0).mid(56, 11), QStringLiteral("02345670364"));
    EXPECT_EQ(righe.at(0).mid(109, 8), QStringLiteral("INVOIC31"));
    EXPECT_EQ(righe.at(0).mid(150, 8), QStringLiteral("20260331"));
    EXPECT_EQ(righe.at(7).mid(219, 43), QStringLiteral("12").leftJustified(35) + QStringLiteral("20260305"));
    EXPECT_EQ(righe.last().mid(3, 16), QStringLiteral("+000000000314760"));
}

// The workstation that loads the sample sells at the counter: its defaults name a causal, a
// deposit, a customer and a price list of the archive, its departments a rate each, and the
// customer's loyalty card holds the credit of the card's sale of 14/11/2026 and of the invoice of
// 01/12/2026 (5% of 50.00 + 120.00).
TEST_P(StradaAziendaEsempio, VenditaAlBancoConCartaFedelta)
{
    const ParametriVenditaBanco p = ParametriVenditaBanco::leggi(sdb());
    EXPECT_EQ(QStringList({p.causale, p.deposito, p.cliente, p.listino}),
              QStringList(
                  {QStringLiteral("003"), QStringLiteral("000001"), QStringLiteral("000004"), QStringLiteral("03")}));
    EXPECT_EQ(p.aliquoteReparti(), QList<double>({22, 10, 4, 5, 0}));
    for (const auto &[tabella, codice] : {std::pair{"Causali di Magazzino", p.causale},
                                          std::pair{"Depositi", p.deposito},
                                          std::pair{"Anagrafica Clienti", p.cliente},
                                          std::pair{"Anagrafica Listini", p.listino}})
        EXPECT_TRUE(RicercaChiave::esiste(sdb(), QString::fromUtf8(tabella), {codice})) << tabella;
    const QString storno = LeggiRiferimento(sdb(), QStringLiteral("Fidelity card: codice storno credito card"));
    EXPECT_TRUE(RicercaChiave::esiste(sdb(), QStringLiteral("Anagrafica Articoli"), {storno}));
    double accreditato = 0, utilizzato = 0;
    EXPECT_DOUBLE_EQ(CalcolaCreditoFidelityCard(sdb(), p.cliente, QStringLiteral("16/12/2026"), accreditato, utilizzato),
                     8.5);
    EXPECT_DOUBLE_EQ(accreditato, 8.5);
    EXPECT_DOUBLE_EQ(utilizzato, 0);
    nienteDetto("vendita al banco");
}

// The sample's periodic contracts walked over the first quarter of 2026 as their invoicing window
// does: the building firm's quarterly rental and yearly service on one invoice, the wholesaler's
// three monthly fees on another, each contract's once-only row once; the invoices are dated in
// December, after the sample's last invoice. The register and due-date prints list them, and a
// second walk of the quarter finds nothing left.
TEST_P(StradaAziendaEsempio, FattureDaiContrattiPeriodici)
{
    {
        const IstruzioneReport r = StampeContratti::IstruzioneRegistro(sdb(), {});
        Query q(sdb());
        ASSERT_TRUE(q.esegui(r.sql, r.valori));
        QStringList registro;
        while (q.next())
            registro << QStringList{q.testo(QStringLiteral("Codice contratto")).trimmed(),
                                    q.testo(QStringLiteral("DesScadenzaContratto")),
                                    q.testo(QStringLiteral("DesTipoRate")),
                                    q.testo(QStringLiteral("DesStatoRiga"))}
                            .join(u' ')
                            .trimmed();
        EXPECT_EQ(registro,
                  QStringList({QStringLiteral("C26001 Trimestrale Posticipate Da fatturare"),
                               QStringLiteral("C26001 Trimestrale Posticipate Da fatturare sempre"),
                               QStringLiteral("C26003 Annuale Anticipate"),
                               QStringLiteral("C26002 Mensile Posticipate Da fatturare")}));
    }

    FattureContratti::Selezione s;
    s.da = QDate(2026, 1, 1);
    s.a = QDate(2026, 3, 31);
    s.soloConImporto = true;
    auto esito = FattureContratti::CercaScadenze(sdb(), s);
    ASSERT_TRUE(esito);
    EXPECT_TRUE(esito->log.isEmpty()) << esito->log.join(u'\n').toStdString();
    QStringList scadenze;
    for (const FattureContratti::Scadenza &d : std::as_const(esito->scadenze.date))
        scadenze << esito->scadenze.di(d).codice + u' ' + d.scadenza().toString(QStringLiteral("dd/MM"));
    EXPECT_EQ(scadenze.join(u','), QStringLiteral("C26001 31/03,C26003 01/02,C26002 31/01,C26002 28/02,C26002 28/03"));
    ASSERT_TRUE(StampeContratti::RiempiScadenze(sdb(), QStringLiteral("POSTAZIONE1"), esito->scadenze));
    {
        const IstruzioneReport r = StampeContratti::IstruzioneScadenze(sdb(), QStringLiteral("POSTAZIONE1"));
        Query q(sdb());
        ASSERT_TRUE(q.esegui(r.sql, r.valori));
        int righe = 0;
        while (q.next())
            ++righe;
        EXPECT_EQ(righe, 5);
    }

    const qint64 primo = NumeroFatturaLibero(sdb(), TrovaNumeroFattura(sdb(), QString()), QString());
    ASSERT_EQ(FattureContratti::Numera(sdb(), esito->scadenze, primo, QString()), 2);
    FattureContratti::DatiPiano dati;
    dati.dataDocumento = QStringLiteral("10/12/2026");
    dati.causale = azienda("Codice causale fatture");
    dati.fineIntervallo = QStringLiteral("31/03/2026");
    ASSERT_TRUE(ScriviPiano(piani, TipoPiano::FatturaContratto, FattureContratti::RighePiano(esito->scadenze, dati)));
    OpzioniGenerazione o;
    o.docGe = ModoFatturaContratto;
    o.docVe = QStringLiteral("FATTURA");
    o.cartellaPiani = piani;
    const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
    ASSERT_EQ(e.salvati, 2) << e.fallimenti.join(u'\n').toStdString() << e.registro.join(u'\n').toStdString();
    nienteDetto("fatture da contratti");

    const struct
    {
        qint64 numero;
        const char *cliente, *righe, *totale;
    } attese[] = {
        // Reference, the rental's 450.00 over three description rows, the 180.00 assembly once,
        // the insurance note; reference and the 240.00 yearly service: 870.00 + 22 %.
        {primo, "000001", "-D -M -D -D -M -D -D -M -D", "1061.40"},
        // Three instalments of 95.00 (reference and two description rows each), the 60.00 first
        // check with the first only: 345.00 + 22 %.
        {primo + 1, "000002", "-D -M -D -M -D -M -D -D -M -D", "420.90"},
    };
    for (const auto &a : attese) {
        DocumentoVendita f(sdb(), QStringLiteral("FATTURA"), 7);
        ASSERT_EQ(f.carica(a.numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato) << a.cliente;
        EXPECT_EQ(f.testata().controparte, QString::fromLatin1(a.cliente));
        QStringList codici, testi;
        for (const RigaDocumento &r : f.righe()) {
            codici << r.articolo.trimmed();
            testi << r.descrizione.trimmed();
        }
        EXPECT_EQ(codici.join(u' '), QString::fromLatin1(a.righe)) << testi.join(u'|').toStdString();
        ASSERT_TRUE(f.calcolaTotali());
        EXPECT_EQ(f.totali().totaleDocumento.testo(2), QString::fromLatin1(a.totale)) << a.cliente;
    }
    nienteDetto("fatture caricate");
    Query q(sdb());
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Contratti periodici\" WHERE \"Data ultima "
                                        "fatturazione\" = ?"),
                         {QDateTime(QDate(2026, 3, 31), QTime(0, 0))}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 3);
    EXPECT_EQ(contaRighe(sdb(), QStringLiteral("Contratti periodici righe"), QStringLiteral("\"Stato riga\" = 1")), 2);

    // The quarter walked again: every contract was invoiced within it.
    const auto ancora = FattureContratti::CercaScadenze(sdb(), s);
    ASSERT_TRUE(ancora);
    EXPECT_TRUE(ancora->scadenze.date.isEmpty());
}

// The retail chain's April invoice of two DDTs to two of its stores, as the Filconad file of the
// chain customer for 2026: a group with its DDT and store for each, the DDT's items under it.
TEST_P(StradaAziendaEsempio, FatturaDellaCatenaInFilconad)
{
    EsportazioneFilconad::Selezione s;
    s.daData = QDate(2026, 1, 1);
    s.aData = QDate(2026, 12, 31);
    s.cliente = QStringLiteral("000006");
    const QString file = cartella() + QStringLiteral("/filconad.txt");
    const auto e = EsportazioneFilconad::ExportFattureFilConad(sdb(), file, s);
    ASSERT_FALSE(e.errore);
    EXPECT_EQ(e.fatture, 1);
    EXPECT_EQ(e.righe, 3);
    {
        QFile f(EsportazioneFilconad::FileErrori());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(e.problemi, 0) << f.readAll().toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 5) << righe.join(u'\n').toStdString();
    QStringList gruppi;
    for (const QString &r : righe)
        gruppi << (r.startsWith(QLatin1String("01")) ? r.mid(7, 24) + u'|' + r.mid(77, 15).trimmed()
                                                     : r.left(7) + u'|' + r.mid(7, 15).trimmed());
    EXPECT_EQ(gruppi,
              QStringList({QStringLiteral("    33260430    16260414|000001"),
                           QStringLiteral("02    1|VT0850"),
                           QStringLiteral("02    1|DA0800"),
                           QStringLiteral("    33260430    17260422|000002"),
                           QStringLiteral("02    2|VT1060")}));
    nienteDetto("filconad");
}

// The invoices of 2026 to November as the Team System file, with the settings the sample ships:
// every account they name is the sample's, each invoice written once and marked, a second run
// finds none. (December's export invoice is in dollars, which the file does not carry.)
TEST_P(StradaAziendaEsempio, FattureInTeamSystem)
{
    QString nome;
    const EsportazioneTeamSystem::Impostazioni imp = EsportazioneTeamSystem::LeggiImpostazioni(sdb(), nome);
    EXPECT_EQ(imp.codiceDitta, QStringLiteral("00001"));
    QStringList conti{imp.contoCassa, imp.ricaviStandard, imp.ricaviAccessori};
    {
        Query q(sdb());
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT DISTINCT \"Contropartita ricavo\" FROM \"Anagrafica Articoli\""), {}));
        while (q.next())
            conti << q.valore(0).toString().trimmed();
    }
    for (const QString &c : std::as_const(conti))
        EXPECT_TRUE(RicercaChiave::esiste(sdb(), QStringLiteral("Contropartite"), {c})) << c.toStdString();

    const QString file = cartella() + QStringLiteral("/ts.txt");
    const auto e = EsportazioneTeamSystem::Esporta(sdb(), file, QDate(2026, 1, 1), QDate(2026, 11, 30), false, imp);
    ASSERT_FALSE(e.errore);
    EXPECT_EQ(e.documenti, 7);
    nienteDetto("team system");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> record = f.readAll().split('\n');
    ASSERT_EQ(record.size(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(record.at(i).size(), 7001) << i;

    // Every amount of every record as its invoice holds it: VAT lines adding up to the invoice's
    // taxable and VAT, each VAT its taxable at its rate, revenue and charges to the taxable, the
    // total and the advance.
    struct Documento
    {
        double imponibile = 0, iva = 0, totale = 0, acconto = 0;
    };
    QHash<qint64, Documento> documenti;
    {
        Query q(sdb());
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero\", \"Totale Imponibile\", \"Totale Imposta iva\", "
                                    "\"Totale Documento\", \"acconto\" FROM \"Fatture\" WHERE \"Elaborata\" <> 0"),
                     {}));
        while (q.next())
            documenti.insert(q.intero(QStringLiteral("Numero")),
                             {q.numero(QStringLiteral("Totale Imponibile")),
                              q.numero(QStringLiteral("Totale Imposta iva")),
                              q.numero(QStringLiteral("Totale Documento")),
                              q.numero(QStringLiteral("acconto"))});
    }
    ASSERT_EQ(documenti.size(), 7);
    // An amount of the record: digits in hundredths, the sign last.
    const auto importo = [](const QByteArray &r, int posizione, int larghezza) {
        const QByteArray campo = r.mid(posizione - 1, larghezza);
        const double v = campo.left(larghezza - 1).toLongLong() / 100.0;
        return campo.endsWith('-') ? -v : v;
    };
    for (int i = 0; i < 7; ++i) {
        const QByteArray &r = record.at(i);
        const qint64 numero = r.mid(395, 5).toLongLong();
        ASSERT_TRUE(documenti.contains(numero)) << numero;
        const Documento d = documenti.value(numero);
        double imponibile = 0, iva = 0, ricavi = 0;
        for (int k = 0; k < 8; ++k) {
            const int inizio = 475 + 31 * k;
            const double aliquota = r.mid(inizio + 11, 3).toInt();
            const double base = importo(r, inizio, 12), imposta = importo(r, inizio + 20, 11);
            EXPECT_NEAR(imposta, std::round(base * aliquota) / 100, 0.001) << numero << " riga IVA " << k;
            imponibile += base;
            iva += imposta;
        }
        for (int k = 0; k < 8; ++k)
            ricavi += importo(r, 735 + 19 * k + 7, 12);
        EXPECT_NEAR(imponibile, d.imponibile, 0.001) << numero;
        EXPECT_NEAR(iva, d.iva, 0.001) << numero;
        EXPECT_NEAR(ricavi, d.imponibile, 0.001) << numero;
        EXPECT_NEAR(importo(r, 723, 12), d.totale, 0.001) << numero;
        EXPECT_NEAR(imponibile + iva, d.totale, 0.001) << numero;
        EXPECT_NEAR(importo(r, 973 + 8, 12), d.acconto, 0.001) << numero;
    }
    EXPECT_EQ(contaRighe(sdb(), QStringLiteral("Fatture"), QStringLiteral("\"Elaborata\" <> 0")), 7);
    const auto ancora = EsportazioneTeamSystem::Esporta(sdb(), file, QDate(2026, 1, 1), QDate(2026, 11, 30), false, imp);
    EXPECT_FALSE(ancora.errore);
    EXPECT_EQ(ancora.documenti, 0);
}

// The sample's invoices of 2026 handed to the accounting program: every registration balances,
// and an invoice's customer line is the invoice's total.
TEST_P(StradaAziendaEsempio, PrimaNotaInPareggio)
{
    ExportContabilita::Parametri p;
    p.daData = QDate(2026, 1, 1);
    p.aData = QDate(2026, 12, 31);
    p.causaleIncassi = QStringLiteral("IN");
    p.causaleFatture = QStringLiteral("FV");
    p.causaleNoteCredito = QStringLiteral("NC");
    p.cassa = QStringLiteral("1601001");
    p.causaleOmaggi = QStringLiteral("OM");
    p.imponibileOmaggi = QStringLiteral("0810001");
    p.ivaOmaggi = QStringLiteral("0810002");
    p.clienti = QStringLiteral("1201001");
    p.ricaviStandard = QStringLiteral("0501000");
    p.ricaviAccessori = QStringLiteral("0502000");
    p.ivaVendite = QStringLiteral("2201001");
    p.fileGenerato = cartella() + QStringLiteral("/primanota.txt");
    p.fileClienti = cartella() + QStringLiteral("/clienti.txt");
    ExportContabilita e(sdb());
    ASSERT_TRUE(e.Elabora(p, QStringLiteral("Export dati per contabilità")));
    avvisi.azzera();

    QHash<QString, double> totali;
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Totale Documento\" FROM \"Fatture\""), {}));
        while (q.next())
            totali.insert(q.testo(QStringLiteral("Numero")).trimmed() + u'/'
                              + q.testo(QStringLiteral("Serie")).trimmed(),
                          q.numero(QStringLiteral("Totale Documento")));
    }
    QMap<int, double> dare, avere;
    QSet<QString> fatture;
    for (const QString &riga : e.righePrimaNota()) {
        const QStringList c = riga.split(u'|');
        ASSERT_EQ(c.size(), 48);
        const int registrazione = c[1].toInt();
        const double importo = c[17].trimmed().toDouble();
        (c[2] == QLatin1String("0") ? dare : avere)[registrazione] += importo;
        const bool documento = c[13] == QLatin1String("FV ") || c[13] == QLatin1String("NC ");
        if (documento && c[41] == QLatin1String("  1") && c[7] == QLatin1String("0")) {
            const QString chiave = c[12].trimmed() + u'/' + c[11].trimmed();
            fatture.insert(chiave);
            EXPECT_NEAR(importo, totali.value(chiave, -1), 0.001) << chiave.toStdString();
        }
    }
    EXPECT_EQ(fatture.size(), totali.size());
    ASSERT_EQ(dare.size(), e.registrazioni());
    for (auto it = dare.cbegin(); it != dare.cend(); ++it)
        EXPECT_NEAR(it.value(), avere.value(it.key()), 0.001) << "registrazione " << it.key();
}

// "Azzeramento impegni" and "Azzeramento ordini" on the sample: the deleted rows leave the
// progressives with the ledger, so no stock stays committed or ordered (the fulfilled parts come
// back as ordinary movements) and a rebuild finds them as they are.
TEST_P(StradaAziendaEsempio, AzzeramentoImpegniEOrdiniComeUnaRicostruzione)
{
    const auto somma = [&](const char *colonna) {
        Query q(sdb());
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\"").arg(QString::fromUtf8(colonna)),
                     {}));
        return q.next() ? q.valore(0).toDouble() : -1;
    };
    EXPECT_EQ(progressivo("Quantità Impegnato", QStringLiteral("ST0100")), 14);
    // The sample has no supplier order: one typed as the window does, for 5 wrenches.
    {
        auto d = nuovo(QStringLiteral("ORDINE"), QDate(2026, 12, 7));
        d->testata().dataDDT = QDate(2026, 12, 20);
        rigaArticolo(*d, QStringLiteral("CH1318"), 5);
        ASSERT_TRUE(d->calcolaTotali());
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(" | ").toStdString();
    }
    avvisi.azzera();
    EXPECT_EQ(progressivo("Quantità Ordinato"), 5);
    for (const bool impegni : {true, false}) {
        AzzeraArchivi::Scelte s;
        s.azzeraImpegni = impegni;
        s.azzeraOrdini = !impegni;
        AzzeraArchivi a(sdb());
        ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::AzzeraOrdini, s)) << impegni;
        const QStringList dopo = progressiviPerRiga();
        ASSERT_TRUE(RicostruisciProgressivi(sdb()));
        EXPECT_EQ(progressiviPerRiga(), dopo) << impegni;
        EXPECT_EQ(somma(impegni ? "Quantità Impegnato" : "Quantità Ordinato"), 0) << impegni;
    }
    EXPECT_EQ(progressivo("Quantità Impegnato", QStringLiteral("ST0100")), 0);
    EXPECT_EQ(progressivo("Quantità Impegnato", QStringLiteral("PI0100")), 0);
    avvisi.azzera();
}

// The commitments compacted up to the year's end with "Elimina TUTTI gli impegni fino a data":
// their rows leave the progressives too, as a rebuild finds them.
TEST_P(StradaAziendaEsempio, CompattamentoImpegniComeUnaRicostruzione)
{
    AzzeraArchivi::Scelte s;
    s.eliminaTutto = true;
    s.limite = QDate(2026, 12, 31);
    AzzeraArchivi a(sdb());
    ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::CompattaImpegni, s));
    EXPECT_EQ(contaRighe(sdb(), QStringLiteral("Impegni da Clienti")), 0);
    EXPECT_EQ(progressivo("Quantità Impegnato", QStringLiteral("ST0100")), 0);
    const QStringList dopo = progressiviPerRiga();
    ASSERT_TRUE(RicostruisciProgressivi(sdb()));
    EXPECT_EQ(progressiviPerRiga(), dopo);
    avvisi.azzera();
}

// "DDT da impegni" on the shipped commitment 1/B with the sales DDT reason 004: the DDT takes its
// transport reason from its reason, as one typed by hand, and saves with nothing typed.
TEST_P(StradaAziendaEsempio, DdtDaImpegnoDiEsempioConLaCausaleDiTrasporto)
{
    ASSERT_TRUE(ScriviPiano(piani,
                            TipoPiano::FatturaImpegno,
                            {{QStringLiteral("21"),
                              QString(),
                              QStringLiteral("09/12/2026"),
                              QStringLiteral("1"),
                              QStringLiteral("B"),
                              QStringLiteral("05/10/2026"),
                              QStringLiteral("004"),
                              QString(),
                              QStringLiteral("RIFERIMENTI INTERNI")}}));
    DocumentoVendita d(sdb(), QStringLiteral("DDT"), 7);
    d.azzera();
    OpzioniGenerazione o;
    o.docGe = QStringLiteral("DDT IMPEGNO");
    o.docVe = QStringLiteral("DDT");
    o.cartellaPiani = piani;
    o.documento = &d;
    const EsitoGenerazione e = EseguiGenerazione(sdb(), o);
    ASSERT_TRUE(e.pianoLetto);
    ASSERT_TRUE(e.fallimenti.isEmpty()) << e.fallimenti.join(u'|').toStdString();
    ASSERT_TRUE(d.calcolaTotali());
    // The window's checks before its save pass with nothing typed.
    const EsitoObbligatori controlli = VerificaCampiObbligatori(d.documento(), LeggiContestoObbligatori(sdb(), d));
    EXPECT_TRUE(controlli.ok) << controlli.campo.toStdString() << ": " << avvisi.testi().join(" | ").toStdString();
    ASSERT_TRUE(d.salva()) << avvisi.testi().join(" | ").toStdString();
    nienteDetto("DDT da impegno");
    EXPECT_EQ(d.testata().numero, 21);
    EXPECT_EQ(d.testata().codCausaleTrasporto.trimmed(), QStringLiteral("01"));
    EXPECT_EQ(d.testata().desCausaleTrasporto.trimmed(), QStringLiteral("Vendita"));
    EXPECT_EQ(progressivo("Quantità Impegnato", QStringLiteral("ST0100")), 4);
}

// Every shipped document of the sample opened by its engine and saved again, as a user who opens
// it and saves without touching it: its header, its rows, its instalments and the stock stay as
// shipped. A row in a shape the writers never produce shows up here.
TEST_P(StradaAziendaEsempio, OgniDocumentoDiEsempioComeLoSalvaIlSuoMotore)
{
    const struct
    {
        const char *tabella, *lettera;
    } archivi[] = {
        {"Preventivi", "P"},
        {"Impegni da Clienti", "I"},
        {"Ordini a Fornitori", "O"},
        {"Documenti di trasporto", "D"},
        {"Fatture", "F"},
    };
    // Stamps of who saved it and when: a save writes its own.
    const QSet<QString> timbri = {QStringLiteral("hwnd"), QStringLiteral("clientname"), QStringLiteral("token")};
    const auto fotografia = [&](const QString &sql, const QVariantList &valori) {
        QStringList r;
        Query q(sdb());
        EXPECT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
        while (q.next()) {
            const QSqlRecord rec = q.qt().record();
            QStringList campi;
            for (int i = 0; i < rec.count(); ++i)
                if (!timbri.contains(rec.fieldName(i).toLower()))
                    campi << rec.fieldName(i) + u'=' + rec.value(i).toString();
            r << campi.join(u'|');
        }
        return r;
    };
    QStringList differenze;
    for (const auto &a : archivi) {
        const QString tabella = QString::fromLatin1(a.tabella);
        QList<std::tuple<QString, qint64, QString>> documenti;
        {
            Query q(sdb());
            ASSERT_TRUE(
                q.esegui(QStringLiteral("SELECT \"Tipo documento\", \"Numero\", \"Serie\" FROM \"%1\" ORDER BY 2, 3")
                             .arg(tabella),
                         {}));
            while (q.next())
                documenti.append({q.testo(QStringLiteral("Tipo documento")).trimmed(),
                                  q.intero(QStringLiteral("Numero")),
                                  q.testo(QStringLiteral("Serie"))});
        }
        for (const auto &[tipo, numero, serie] : documenti) {
            const QString cosa = tabella + u' ' + tipo + u' ' + QString::number(numero) + u'/' + serie.trimmed();
            const auto stato = [&, numero = numero, serie = serie] {
                QStringList r = fotografia(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Numero\" = ? AND \"Serie\" = ?")
                                               .arg(tabella),
                                           {numero, serie});
                r += fotografia(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND "
                                               "\"Serie\" = ? AND \"Tipo documento\" = ? ORDER BY \"Numero Riga\""),
                                {numero, serie, QString::fromLatin1(a.lettera)});
                if (QString::fromLatin1(a.lettera) == QLatin1String("F"))
                    r += fotografia(QStringLiteral("SELECT * FROM \"Scadenziario\" WHERE \"Numero Documento\" = ? "
                                                   "ORDER BY \"Numero Progressivo\""),
                                    {numero});
                r += fotografia(QStringLiteral("SELECT * FROM \"Contabile Articoli\" ORDER BY \"Deposito\", "
                                               "\"Codice Articolo\", \"Lotto\""),
                                {});
                return r;
            };
            const QStringList prima = stato();
            DocumentoVendita d(sdb(), tipo, 7);
            d.azzera();
            ASSERT_EQ(d.carica(numero, serie), DocumentoVendita::EsitoCaricamento::Caricato) << cosa.toStdString();
            ASSERT_TRUE(d.calcolaTotali()) << cosa.toStdString();
            ASSERT_TRUE(d.salva()) << cosa.toStdString() << ": " << avvisi.testi().join(" | ").toStdString();
            avvisi.azzera();
            const QStringList dopo = stato();
            for (qsizetype i = 0; i < std::max(prima.size(), dopo.size()); ++i) {
                const QStringList p = prima.value(i).split(u'|'), q = dopo.value(i).split(u'|');
                for (qsizetype k = 0; k < std::max(p.size(), q.size()); ++k)
                    if (p.value(k) != q.value(k))
                        differenze << cosa + QStringLiteral(": ") + p.value(k) + QStringLiteral(" -> ") + q.value(k);
            }
        }
    }
    // The plain movements, each saved again as the movement window saves it.
    QList<qint32> movimenti;
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT DISTINCT \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE "
                                            "\"Tipo documento\" = 'M' ORDER BY 1"),
                             {}));
        while (q.next())
            movimenti << qint32(q.intero(QStringLiteral("Numero Movimento")));
    }
    EXPECT_FALSE(movimenti.isEmpty());
    for (const qint32 m : std::as_const(movimenti)) {
        const QString cosa = QStringLiteral("Movimento ") + QString::number(m);
        const auto stato = [&] {
            return fotografia(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                             "ORDER BY \"Numero Riga\""),
                              {m})
                   + fotografia(QStringLiteral("SELECT * FROM \"Contabile Articoli\" ORDER BY \"Deposito\", "
                                               "\"Codice Articolo\", \"Lotto\""),
                                {});
        };
        const QStringList prima = stato();
        QList<RigaMagazzino> righe;
        {
            Query q(sdb());
            ASSERT_TRUE(q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                                "ORDER BY \"Numero Riga\"")
                                     .arg(RigaMagazzino::elencoColonne()),
                                 {m}));
            while (q.next())
                righe << RigaMagazzino::daRecord(q.qt().record());
        }
        ASSERT_TRUE(SalvaMovimentoMagazzino(sdb(), m, righe).has_value())
            << cosa.toStdString() << " " << sdb().ultimoErrore().descrizione.toStdString()
            << avvisi.testi().join(u'|').toStdString();
        avvisi.azzera();
        const QStringList dopo = stato();
        for (qsizetype i = 0; i < std::max(prima.size(), dopo.size()); ++i) {
            const QStringList p = prima.value(i).split(u'|'), q = dopo.value(i).split(u'|');
            for (qsizetype k = 0; k < std::max(p.size(), q.size()); ++k)
                if (p.value(k) != q.value(k))
                    differenze << cosa + QStringLiteral(": ") + p.value(k) + QStringLiteral(" -> ") + q.value(k);
        }
    }
    EXPECT_TRUE(differenze.isEmpty()) << differenze.join(u'\n').toStdString();
}

// The inventory at the year's end on the shipped sample: every item in stock has a value by FIFO
// (the opening stock taken from the 2025 layer of the history) and by standard cost, the rows
// adding up to the totals; the journal lists the shipped DDTs and invoices.
TEST_P(StradaAziendaEsempio, InventarioDiFineAnnoEBrogliaccio)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    Inventario inventario(sdb());
    const struct
    {
        int metodo;
        QStringList righe; // item/quantity/total value
        const char *totale;
    } attesi[] = {
        // CV2515 and DA0800 within the year's loads; LA0005 and VT1060 below their opening
        // stock, from the 2025 layer; VT0850 over both own deposits (3,900 + 1,000).
        {5,
         {"CV2515/850/510.00", "DA0800/5000/100.00", "LA0005/180/342.00", "VT0850/4900/401.80", "VT1060/300/40.50"},
         "1394.30"},
        {3,
         {"CV2515/850/527.00", "DA0800/5000/105.00", "LA0005/180/333.00", "VT0850/4900/416.50", "VT1060/300/42.00"},
         "1423.50"},
    };
    for (const auto &a : attesi) {
        SelezioneInventario s;
        s.data = QDate(2026, 12, 31);
        s.metodo = a.metodo;
        ASSERT_TRUE(inventario.MakeDatiInventario(postazione, s)) << a.metodo;
        nienteDetto("inventario");
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Quantita\", \"ValoreTotale\" FROM "
                                            "\"Elaborazioni Inventario\" WHERE \"ClientName\" = ? ORDER BY "
                                            "\"Codice Articolo\""),
                             {postazione}));
        QStringList righe;
        Valuta somma;
        while (q.next()) {
            const Valuta valore = Valuta::daDouble(q.numero(QStringLiteral("ValoreTotale")));
            EXPECT_GT(valore, Valuta()) << q.testo(QStringLiteral("Codice Articolo")).toStdString();
            somma += valore;
            righe << QStringLiteral("%1/%2/%3")
                         .arg(q.testo(QStringLiteral("Codice Articolo")).trimmed())
                         .arg(q.numero(QStringLiteral("Quantita")))
                         .arg(valore.testo(2));
        }
        EXPECT_EQ(righe, a.righe) << a.metodo;
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Valore\" FROM \"Elaborazioni Inventario Totali\" WHERE "
                                            "\"ClientName\" = ? AND \"Deposito\" = '000000' AND \"IndiceValore\" = ?"),
                             {postazione, a.metodo}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valuta(QStringLiteral("Valore")).testo(2), QString::fromLatin1(a.totale)) << a.metodo;
        EXPECT_EQ(somma.testo(2), QString::fromLatin1(a.totale)) << a.metodo;
    }

    // The synthetic journal of the year: the four DDTs, then the invoices and the credit note.
    for (const bool fatture : {false, true}) {
        SelezioneBrogliaccio s;
        s.fatture = fatture;
        s.daData = QDate(2026, 1, 1);
        s.aData = QDate(2026, 12, 31);
        const IstruzioneReport r = StampaBrogliaccio::istruzione(s, false);
        Query q(sdb());
        ASSERT_TRUE(q.esegui(r.sql, r.valori));
        QStringList documenti;
        while (q.next())
            documenti << QStringLiteral("%1 %2 %3")
                             .arg(q.testo(QStringLiteral("Tipo documento")).trimmed(),
                                  q.testo(QStringLiteral("Numero")).trimmed(),
                                  QString::number(q.numero(QStringLiteral("TotaleDocumento")), 'f', 2));
        EXPECT_EQ(documenti,
                  fatture ? QStringList({QStringLiteral("FATTURA DIFFERITA 31 314.76"),
                                         QStringLiteral("FATTURA DIFFERITA 33 191.78"),
                                         QStringLiteral("NOTA CREDITO 35 -51.85"),
                                         QStringLiteral("FATTURA 88 610.00"),
                                         QStringLiteral("FATTURA 101 1220.00"),
                                         QStringLiteral("FATTURA 102 1830.00"),
                                         QStringLiteral("FATTURA 103 1220.00"),
                                         QStringLiteral("FATTURA 104 146.40"),
                                         QStringLiteral("FATTURA 105 3500.00")})
                          : QStringList({QStringLiteral("DDT 12 312.32"),
                                         QStringLiteral("DDT 16 122.24"),
                                         QStringLiteral("DDT 17 69.54"),
                                         QStringLiteral("DDT 20 799.10")}));
    }
    // The invoices' grand total in euro on both report versions, as on the text print: the
    // dollar invoice divided by its rate.
    SelezioneBrogliaccio s;
    s.fatture = true;
    s.daData = QDate(2026, 1, 1);
    s.aData = QDate(2026, 12, 31);
    const auto testo = StampaBrogliaccio::pagineTesto(sdb(), s);
    ASSERT_TRUE(testo && !testo->pagine.isEmpty() && !testo->pagine.last().isEmpty());
    const QString chiusura = testo->pagine.last().last().testo;
    ASSERT_TRUE(chiusura.contains(QStringLiteral("TOTALI DOCUMENTI: EUR"))) << chiusura.toStdString();
    EXPECT_TRUE(chiusura.trimmed().endsWith(QStringLiteral("8.705,11"))) << chiusura.toStdString();
    for (const bool analitica : {false, true}) {
        const IstruzioneReport r = StampaBrogliaccio::istruzione(s, analitica);
        Query q(sdb());
        ASSERT_TRUE(q.esegui(r.sql, r.valori));
        double totale = 0;
        while (q.next())
            totale += q.numero(QStringLiteral("TotaleGen"));
        EXPECT_EQ(QString::number(totale, 'f', 2), QStringLiteral("8705.11")) << analitica;
    }
    nienteDetto("brogliaccio");
}

// A newcomer opens the invoice of each customer receivable: it is shipped, of the receivable's
// customer and date, for the amount the receivable names; its stored totals are those its rows
// give, and its instalments those its payment terms give (kind, due date, amount to the cent),
// adding up to the amount to pay. An unpaid instalment replaced by another is closed, and the
// replacement carries its amount.
TEST_P(StradaAziendaEsempio, DaOgniScadenzaLaSuaFattura)
{
    struct Rata
    {
        qint32 numero, sostituita;
        QString testo, cliente;
        QDate data;
        Valuta importo, pagato, documento;
    };
    QMap<std::pair<qint64, QString>, QList<Rata>> perFattura;
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Scadenziario\" WHERE \"tipo\" = 'CL' ORDER BY "
                                            "\"Data Scadenza\", \"Numero Progressivo\""),
                             {}));
        while (q.next()) {
            Rata r;
            r.numero = qint32(q.intero(QStringLiteral("Numero Progressivo")));
            r.sostituita = q.flag(QStringLiteral("Insoluto"))
                               ? qint32(q.intero(QStringLiteral("Numero effetto insoluto")))
                               : 0;
            r.importo = q.valuta(QStringLiteral("Importo Scadenza"));
            r.pagato = q.valuta(QStringLiteral("Importo Pagato"));
            r.documento = q.valuta(QStringLiteral("Importo Documento"));
            r.testo = QStringLiteral("%1 %2 %3")
                          .arg(q.testo(QStringLiteral("Tipo di Effetto")).trimmed(),
                               q.data(QStringLiteral("Data Scadenza")).date().toString(QStringLiteral("dd/MM/yyyy")),
                               r.importo.testo(2));
            r.cliente = q.testo(QStringLiteral("Codice Cliente")).trimmed();
            r.data = q.data(QStringLiteral("Data Documento")).date();
            perFattura[{qint64(q.numero(QStringLiteral("Numero Documento"))), q.testo(QStringLiteral("Serie")).trimmed()}]
                << r;
        }
    }
    ASSERT_GE(perFattura.size(), 5);
    for (auto i = perFattura.cbegin(); i != perFattura.cend(); ++i) {
        const auto &[numero, serie] = i.key();
        const std::string cosa = "fattura " + std::to_string(numero);
        Query f(sdb());
        ASSERT_TRUE(f.esegui(QStringLiteral("SELECT \"Tipo documento\", \"Codice Cliente\", \"data\", \"Totale "
                                            "Documento\", \"Totale da Pagare\", \"Scadenze\", \"Stampata\" FROM "
                                            "\"Fatture\" WHERE \"Numero\" = ? AND \"Serie\" = ?"),
                             {double(numero), serie}));
        ASSERT_TRUE(f.next()) << cosa << " non spedita";
        DocumentoVendita d(sdb(), f.testo(QStringLiteral("Tipo documento")).trimmed(), 7);
        ASSERT_EQ(d.carica(numero, serie), DocumentoVendita::EsitoCaricamento::Caricato) << cosa;
        ASSERT_TRUE(d.calcolaTotali()) << cosa;
        const Valuta daPagare = d.totali().totaleDaPagare;
        EXPECT_EQ(Valuta::daDouble(f.numero(QStringLiteral("Totale Documento"))).testo(2),
                  d.totali().totaleDocumento.testo(2))
            << cosa;
        EXPECT_EQ(Valuta::daDouble(f.numero(QStringLiteral("Totale da Pagare"))).testo(2), daPagare.testo(2)) << cosa;
        const QString testo = GeneraTestoScadenze(sdb(), d.testata(), d.totali(), d.titolo());
        // Posted with the terms it still names.
        EXPECT_TRUE(f.flag(QStringLiteral("Stampata"))) << cosa;
        EXPECT_EQ(f.testo(QStringLiteral("Scadenze")), testo) << cosa;
        // Its e-invoice is written, unless it is in a foreign currency, which e-invoices do not carry.
        if (d.testata().valuta.trimmed().isEmpty()) {
            const EsitoFileXml xml = GeneraFatturaPA(sdb(), d, {});
            EXPECT_TRUE(xml.scritto) << cosa << ": " << xml.segnalazioni.join(u'\n').toStdString();
            EXPECT_EQ(xml.errori, 0) << cosa << ": " << xml.segnalazioni.join(u'\n').toStdString();
            avvisi.azzera();
        }
        QStringList attese;
        Valuta somma;
        for (const BloccoScadenza &b : LeggiTestoScadenze(testo, d.testata().data)) {
            attese << QStringLiteral("%1 %2 %3")
                          .arg(b.tipo, b.data.toString(QStringLiteral("dd/MM/yyyy")), b.importo.testo(2));
            somma += b.importo;
        }
        EXPECT_EQ(somma.testo(2), daPagare.testo(2)) << cosa;
        QStringList spedite;
        QMap<qint32, Rata> rate;
        for (const Rata &r : i.value()) {
            rate.insert(r.numero, r);
            EXPECT_EQ(r.cliente, f.testo(QStringLiteral("Codice Cliente")).trimmed()) << cosa;
            EXPECT_EQ(r.data, f.data(QStringLiteral("data")).date()) << cosa;
            EXPECT_EQ(r.documento.testo(2), daPagare.testo(2)) << cosa;
            if (r.sostituita == 0)
                spedite << r.testo;
        }
        EXPECT_EQ(spedite, attese) << cosa;
        for (const Rata &r : i.value()) {
            if (r.sostituita == 0)
                continue;
            ASSERT_TRUE(rate.contains(r.sostituita)) << cosa << ": " << r.sostituita;
            const Rata &insoluta = rate.value(r.sostituita);
            EXPECT_EQ(r.importo.testo(2), insoluta.importo.testo(2)) << cosa;
            EXPECT_EQ(insoluta.pagato.testo(2), insoluta.importo.testo(2)) << cosa << ": not closed";
        }
    }
    nienteDetto("scadenze e fatture");
}

// The building firm's March invoice, paying by bank receipt, printed: its instalment posted
// with the customer's bank. After the October and November lists the sample ships (they hold
// the other receipts), its receipt, due in April, goes to the company bank in a December list of
// its own, the two receipts still open at the year's end in a second one; the RIBA files of
// both new lists, one a list, hold each receipt's records and the list's total, and issue them;
// the April receipt is paid.
TEST_P(StradaAziendaEsempio, RicevuteBancarieInDistintaEFileRiba)
{
    {
        DocumentoVendita f(sdb(), QStringLiteral("FATTURA DIFFERITA"), 7);
        ASSERT_EQ(f.carica(31, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
        const EsitoRegistrazione r = AggiornaScadenziario(sdb(), f);
        ASSERT_TRUE(r.riuscita) << r.avvisi.join(u'\n').toStdString();
        EXPECT_EQ(r.scadenze, 1);
    }
    nienteDetto("registrazione della fattura");
    // number/kind/due/amount/bank/in a list/issued/list/paid
    const auto registro = [&](const QString &dove) {
        Query q(sdb());
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Scadenziario\" WHERE ") + dove
                                 + QStringLiteral(" ORDER BY \"Numero Progressivo\""),
                             {}));
        QStringList r;
        while (q.next())
            r << QStringList{q.testo(QStringLiteral("Numero Progressivo")),
                             q.testo(QStringLiteral("Tipo di Effetto")).trimmed(),
                             q.data(QStringLiteral("Data Scadenza")).date().toString(QStringLiteral("dd-MM-yyyy")),
                             q.valuta(QStringLiteral("Importo Scadenza")).testo(2),
                             q.testo(QStringLiteral("Codice banca")).trimmed(),
                             QString::number(int(q.flag(QStringLiteral("Distinta")))),
                             QString::number(int(q.flag(QStringLiteral("Emesso")))),
                             q.testo(QStringLiteral("Progressivo Distinta")),
                             q.valuta(QStringLiteral("Importo Pagato")).testo(2)}
                     .join(u'/');
        return r;
    };
    const QStringList rata31 = registro(QStringLiteral("\"Numero Documento\" = 31"));
    ASSERT_EQ(rata31.size(), 1);
    EXPECT_EQ(rata31.at(0), QStringLiteral("12/RB/30-04-2026/314.76/00001/0/0/0/0.00"));

    clsDistinteEffetti distinte(sdb());
    const struct
    {
        QDate data, limite;
        QList<qint32> effetti;
        const char *totale;
    } liste[] = {
        {QDate(2026, 12, 7), QDate(2026, 4, 30), {12}, "314.76"},
        // By due date, then customer.
        {QDate(2026, 12, 10), QDate(2026, 12, 31), {2, 3}, "2135.00"},
    };
    for (const auto &l : liste) {
        const QList<RigaDistinta> liberi = distinte.LocalizzaEffettiDaEmettere(QStringLiteral("RB"), l.limite);
        QList<qint32> numeri;
        for (const RigaDistinta &r : liberi)
            numeri << r.numeroProgressivo;
        ASSERT_EQ(numeri, l.effetti);
        TestataDistinta t;
        t.numero = distinte.GetMaxDiNumeroDistinta() + 1;
        t.data = l.data;
        t.banca = QStringLiteral("00001");
        t.agenzia = QStringLiteral("00001");
        t.tipoPresentazione = 2;
        t.dataRB = l.limite;
        ASSERT_EQ(distinte.salva(t, liberi, true, 7), clsDistinteEffetti::Esito::Salvato);
        EXPECT_EQ(t.importo.testo(2), QString::fromLatin1(l.totale));
    }
    nienteDetto("distinte");
    // With the October and November lists the sample ships.
    EXPECT_EQ(registro(QStringLiteral("\"Distinta\" <> 0")).size(), 6);

    // The files, definitive: every record 120 characters; the header, seven records a receipt
    // and the closing record with the receipts and their total in cents.
    EmissioneEffetti emissione(sdb());
    SelezioneEmissione sel;
    sel.operazione = OperazioneEmissione::Riba;
    sel.emissione = QDate(2026, 12, 10);
    EmissioneEffetti::OpzioniRiba o;
    o.definitiva = true;
    QStringList scritti;
    ASSERT_TRUE(emissione.generaRiba(
        sel, o, [&](const QString &, qint32) -> std::optional<QString> { return cartella(); }, &scritti));
    nienteDetto("file RIBA");
    ASSERT_EQ(scritti,
              QStringList({cartella() + QStringLiteral("/RIB05428_003.TXT"),
                           cartella() + QStringLiteral("/RIB05428_004.TXT")}));
    for (int i = 0; i < 2; ++i) {
        QFile f(scritti.at(i));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> record = f.readAll().split('\n');
        ASSERT_EQ(record.takeLast(), QByteArray());
        const qsizetype effetti = liste[i].effetti.size();
        ASSERT_EQ(record.size(), 2 + 7 * effetti);
        for (const QByteArray &r : std::as_const(record))
            EXPECT_EQ(r.size(), 121) << r.toStdString();
        Valuta somma;
        for (qsizetype n = 0; n < effetti; ++n) {
            const QByteArray &r14 = record.at(1 + 7 * n);
            ASSERT_TRUE(r14.startsWith(" 14"));
            somma += Valuta::daDouble(r14.mid(33, 13).toLongLong() / 100.0);
        }
        EXPECT_EQ(somma.testo(2), QString::fromLatin1(liste[i].totale));
        const QByteArray &ef = record.last();
        ASSERT_TRUE(ef.startsWith(" EF"));
        EXPECT_EQ(ef.mid(45, 7).toInt(), effetti);
        EXPECT_EQ(Valuta::daDouble(ef.mid(52, 15).toLongLong() / 100.0).testo(2), QString::fromLatin1(liste[i].totale));
        EXPECT_EQ(ef.mid(82, 7).toInt(), record.size());
    }
    EXPECT_EQ(registro(QStringLiteral("\"Emesso\" <> 0")).size(), 6);

    // The April receipt paid.
    RegistroScadenze scadenze(sdb());
    QList<RegistroScadenze::Cambio> cambi;
    ASSERT_TRUE(scadenze.paga({12}, QDate(2026, 12, 15), cambi));
    ASSERT_EQ(cambi.size(), 1);
    EXPECT_EQ(cambi.at(0).dopo->importoPagato.testo(2), QStringLiteral("314.76"));
    nienteDetto("pagamento");
    EXPECT_EQ(registro(QStringLiteral("\"Numero Progressivo\" = 12")),
              QStringList({QStringLiteral("12/RB/30-04-2026/314.76/00001/1/1/3/314.76")}));
}

// The warehouse closed on 31 December 2026 by FIFO: no message but its final one; the openings
// of 2027 are the stock of every deposit, item and lot at that date, and the 2026 layer heads
// the history, 2025's behind it.
TEST_P(StradaAziendaEsempio, ChiusuraDiMagazzinoAFineAnno)
{
    // Deposit/item/lot/quantity/value rows of a statement.
    const auto leggi = [&](const QString &sql, const QVariantList &valori) {
        Query q(sdb());
        EXPECT_TRUE(q.esegui(sql, valori));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2/%3/%4")
                     .arg(q.testo(QStringLiteral("d")).trimmed(),
                          q.testo(QStringLiteral("a")).trimmed(),
                          q.testo(QStringLiteral("l")).trimmed())
                     .arg(q.numero(QStringLiteral("q")));
        return r;
    };
    const QString esistenza = QStringLiteral(
        "\"Quantità Giacenza Iniziale\" + \"Quantità Carichi\" + \"Quantità altri Carichi\" - \"Quantità Scarichi\" - "
        "\"Quantità altri Scarichi\"");
    const QStringList giacenze = leggi(QStringLiteral(
                                           "SELECT \"Deposito\" AS d, \"Codice Articolo\" AS a, \"Lotto\" AS "
                                           "l, %1 AS q FROM \"Contabile Articoli\" WHERE %1 <> 0 ORDER BY "
                                           "1, 2, 3")
                                           .arg(esistenza),
                                       {});
    ASSERT_EQ(giacenze.size(), 6) << giacenze.join(u'|').toStdString();

    ChiusuraMagazzino chiusura(sdb());
    ParametriChiusura p;
    p.dataChiusura = QDate(2026, 12, 31);
    p.causale = chiusura.causaleProposta();
    p.numero = 1;
    p.dataDocumento = QDate(2027, 1, 1);
    p.dataRegistrazione = QDate(2027, 1, 1);
    p.metodo = 5;
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(chiusura.MakeCambioEsercizio(Sessione::corrente().IdPostazione, p));
    QStringList detti = avvisi.testi();
    ASSERT_EQ(detti.size(), 2) << detti.join(u'\n').toStdString();
    EXPECT_TRUE(detti.at(0).startsWith(QStringLiteral("Questo programma ricostruisce")));
    EXPECT_EQ(detti.at(1), ChiusuraMagazzino::messaggioFinale(p.dataChiusura));
    avvisi.azzera();

    const QVariantList apertura{QDateTime(QDate(2027, 1, 1), QTime(0, 0))};
    EXPECT_EQ(leggi(QStringLiteral(
                        "SELECT \"Deposito\" AS d, \"Codice Articolo\" AS a, \"Lotto\" AS l, SUM(\"Quantità\") "
                        "AS q FROM \"Movimenti Magazzino\" WHERE \"Data Registrazione\" = ? GROUP BY 1, 2, 3 "
                        "ORDER BY 1, 2, 3"),
                    apertura),
              giacenze);
    // Valued by FIFO: what is left of the opening stock at the 2025 layer's price.
    QStringList valori;
    {
        Query q(sdb());
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"IMPORTO\" FROM \"Movimenti Magazzino\" WHERE "
                                    "\"Data Registrazione\" = ? ORDER BY \"Deposito\", \"Codice Articolo\""),
                     apertura));
        while (q.next())
            valori << q.testo(QStringLiteral("Codice Articolo")).trimmed() + u' '
                          + q.valuta(QStringLiteral("IMPORTO")).testo(2);
    }
    EXPECT_EQ(valori,
              QStringList({QStringLiteral("CV2515 510.00"),
                           QStringLiteral("DA0800 100.00"),
                           QStringLiteral("LA0005 342.00"),
                           QStringLiteral("VT0850 319.80"),
                           QStringLiteral("VT1060 40.50"),
                           QStringLiteral("VT0850 82.00")}));
    // The 2026 layer first, 2025's behind it.
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Storico LIFO\" WHERE \"Codice Articolo\" = 'LA0005'"), {}));
        ASSERT_TRUE(q.next());
        QStringList strati;
        for (int n = 1; n <= 2; ++n) {
            QStringList v;
            for (const char *c : {"Quantità LIFO anno ",
                                  "Valore LIFO anno ",
                                  "Quantità FIFO anno ",
                                  "Valore FIFO anno ",
                                  "Tipo Valorizzazione "})
                v << QString::number(q.numero(QString::fromUtf8(c) + QString::number(n)));
            strati << v.join(u' ');
        }
        EXPECT_EQ(strati, QStringList({QStringLiteral("180 342 0 1.9 5"), QStringLiteral("200 380 600 1.9 0")}));
    }
    Query q(sdb());
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Inizio anno fiscale\" FROM \"Tabella Azienda\""), {}) && q.next());
    EXPECT_EQ(q.data(QStringLiteral("Inizio anno fiscale")).date(), QDate(2027, 1, 1));
}

// Every item the sample moved, in each deposit, inquired as the movement inquiry lists it and
// carded as the stock cards of the year print it: the inquiry's loads less its unloads, in
// quantity and value, and the card's last balance are what the item's progressives hold. (A
// customer's return is a load to the inquiry and fewer unloads to the progressives.)
TEST_P(StradaAziendaEsempio, MovimentiESchedeDegliArticoliComeIProgressivi)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    SelezioneSchede anno;
    anno.da = QDate(2026, 1, 1);
    anno.a = QDate(2026, 12, 31);
    SchedeArticoli schede(sdb());
    ASSERT_TRUE(schede.MakeSchede(postazione, anno));
    // The card's balance after its last line, by deposit and item.
    QMap<QString, double> saldi;
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"SaldoQuantità\" FROM "
                                            "\"Elaborazione schede articoli\" WHERE \"ClientName\" = ? ORDER BY "
                                            "\"Progressivo\""),
                             {postazione}));
        while (q.next())
            saldi[q.testo(QStringLiteral("Deposito")).trimmed() + u'/'
                  + q.testo(QStringLiteral("Codice Articolo")).trimmed()]
                = q.numero(QStringLiteral("SaldoQuantità"));
    }
    // deposit/item/quantity/value, from the progressives and from the inquiry.
    QStringList progressivi, inchieste;
    Query q(sdb());
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Contabile Articoli\" WHERE \"Quantità Giacenza Iniziale\" "
                                        "<> 0 OR \"Quantità Carichi\" <> 0 OR \"Quantità Scarichi\" <> 0 ORDER BY "
                                        "\"Deposito\", \"Codice Articolo\""),
                         {}));
    MovimentiArticolo inchiesta(sdb());
    while (q.next()) {
        const QString chiave = q.testo(QStringLiteral("Deposito")).trimmed() + u'/'
                               + q.testo(QStringLiteral("Codice Articolo")).trimmed();
        const double esistenza = q.numero(QStringLiteral("Quantità Giacenza Iniziale"))
                                 + q.numero(QStringLiteral("Quantità Carichi"))
                                 + q.numero(QStringLiteral("Quantità altri Carichi"))
                                 - q.numero(QStringLiteral("Quantità Scarichi"))
                                 - q.numero(QStringLiteral("Quantità altri Scarichi"));
        const Valuta valore = Valuta::daDouble(q.numero(QStringLiteral("Valore Giacenza Iniziale"))
                                               + q.numero(QStringLiteral("Valore Carichi"))
                                               - q.numero(QStringLiteral("Valore Scarichi")));
        progressivi << QStringLiteral("%1/%2/%3").arg(chiave).arg(esistenza).arg(valore.testo(2));
        FiltroMovimentiArticolo f;
        f.articolo = q.testo(QStringLiteral("Codice Articolo")).trimmed();
        f.daDeposito = f.aDeposito = q.testo(QStringLiteral("Deposito")).trimmed();
        TotaliMovimentiArticolo t;
        ASSERT_TRUE(inchiesta.leggi(
            f, [](const RigaMovimentoArticolo &) { return true; }, t))
            << chiave.toStdString();
        inchieste << QStringLiteral("%1/%2/%3")
                         .arg(chiave)
                         .arg(t.qtaCarichi - t.qtaScarichi)
                         .arg((t.valCarichi - t.valScarichi).testo(2));
        EXPECT_EQ(saldi.value(chiave, -1), esistenza) << chiave.toStdString() << ": card";
    }
    // The six stocks of the year's end, at the documents' prices.
    EXPECT_EQ(progressivi,
              QStringList({QStringLiteral("000001/CV2515/850/347.50"),
                           QStringLiteral("000001/DA0800/5000/70.00"),
                           QStringLiteral("000001/LA0005/180/330.00"),
                           QStringLiteral("000001/VT0850/3900/241.80"),
                           QStringLiteral("000001/VT1060/300/2.00"),
                           QStringLiteral("000002/VT0850/1000/82.00")}));
    EXPECT_EQ(inchieste, progressivi);
    nienteDetto("movimenti e schede");
}

// The sales statistics of March and April 2026, by customer and by item, are the invoices of
// those months: the building firm's 31 (256.00) and the chain's 33 (157.20), whose DDTs the
// statistics count.
TEST_P(StradaAziendaEsempio, StatisticheDiVenditaComeLeFatture)
{
    // customer or item -> quantity/value, from the invoices' rows.
    QMap<QString, std::pair<double, Valuta>> perCliente, perArticolo;
    {
        Query q(sdb());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT m.\"Codice Cliente\", m.\"Codice Articolo\", m.\"Quantità\", "
                                            "m.\"IMPORTO\" FROM \"Movimenti Magazzino\" m INNER JOIN \"Fatture\" f "
                                            "ON f.\"Numero Movimento\" = m.\"Numero Movimento\" WHERE f.\"data\" >= ? "
                                            "AND f.\"data\" < ? AND m.\"Codice Articolo\" <> '-D'"),
                             {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 5, 1), QTime(0, 0))}));
        while (q.next()) {
            for (const auto &[mappa, colonna] :
                 {std::pair{&perCliente, "Codice Cliente"}, std::pair{&perArticolo, "Codice Articolo"}}) {
                auto &[quantita, valore] = (*mappa)[q.testo(QString::fromLatin1(colonna)).trimmed()];
                quantita += q.numero(QStringLiteral("Quantità"));
                valore += q.valuta(QStringLiteral("IMPORTO"));
            }
        }
    }
    const auto testo = [](const QMap<QString, std::pair<double, Valuta>> &m) {
        QStringList r;
        for (auto i = m.cbegin(); i != m.cend(); ++i)
            r << QStringLiteral("%1 %2 %3").arg(i.key()).arg(i->first).arg(i->second.testo(2));
        return r;
    };
    EXPECT_EQ(testo(perCliente),
              QStringList({QStringLiteral("000001 1900 256.00"), QStringLiteral("000006 1900 157.20")}));
    EXPECT_EQ(testo(perArticolo),
              QStringList({QStringLiteral("DA0800 1000 30.00"),
                           QStringLiteral("VT0850 2100 250.20"),
                           QStringLiteral("VT1060 700 133.00")}));

    const QString postazione = Sessione::corrente().IdPostazione;
    Statistiche statistiche(sdb());
    SelezioneStatistiche s;
    s.daData = QStringLiteral("01/03/2026");
    s.aData = QStringLiteral("30/04/2026");
    ASSERT_TRUE(statistiche.CreaArchivioStatistico(postazione, s));
    for (const auto &[raggruppamento, chiave, attese] :
         {std::tuple{"C", "Codice Cliente", &perCliente}, std::tuple{"A", "Codice Articolo", &perArticolo}}) {
        const IstruzioneReport r = Statistiche::istruzione(postazione,
                                                           QStringLiteral("S"),
                                                           QString::fromLatin1(raggruppamento));
        Query q(sdb());
        ASSERT_TRUE(q.esegui(r.sql, r.valori));
        QMap<QString, std::pair<double, Valuta>> lette;
        while (q.next()) {
            auto &[quantita, valore] = lette[q.testo(QString::fromLatin1(chiave)).trimmed()];
            quantita += q.numero(QStringLiteral("Quantità"));
            valore += Valuta::daDouble(q.numero(QStringLiteral("Valore")));
        }
        EXPECT_EQ(testo(lette), testo(*attese)) << raggruppamento;
    }
    nienteDetto("statistiche");
}

// The sample's loads from suppliers make its purchase statistics, and its last prices are the
// ones its documents left.
TEST_P(StradaAziendaEsempio, AcquistiNelleStatisticheEUltimiPrezzi)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    Statistiche statistiche(sdb());
    SelezioneStatistiche s;
    s.tipo = QStringLiteral("A");
    s.daData = QStringLiteral("01/01/2026");
    s.aData = QStringLiteral("31/12/2026");
    ASSERT_TRUE(statistiche.CreaArchivioStatistico(postazione, s));
    const IstruzioneReport r = Statistiche::istruzione(postazione, QStringLiteral("S"), QStringLiteral("C"));
    Query q(sdb());
    ASSERT_TRUE(q.esegui(r.sql, r.valori));
    QStringList lette;
    while (q.next())
        lette << QStringLiteral("%1 %2 %3")
                     .arg(q.testo(QStringLiteral("Codice Cliente")).trimmed())
                     .arg(q.numero(QStringLiteral("Quantità")))
                     .arg(Valuta::daDouble(q.numero(QStringLiteral("Valore"))).testo(2));
    EXPECT_EQ(lette, QStringList({QStringLiteral("000001 10000 510.00"), QStringLiteral("000002 1000 600.00")}));

    Query u(sdb());
    ASSERT_TRUE(u.esegui(QStringLiteral("SELECT \"Ultimo prezzo\" FROM \"Ultimi prezzi\" WHERE \"tipo\" = 'F' AND "
                                        "\"Codice Cliente\" = '000001' AND \"Codice Articolo\" = 'VT0850'"),
                         {}));
    ASSERT_TRUE(u.next());
    EXPECT_DOUBLE_EQ(u.numero(QStringLiteral("Ultimo prezzo")), 0.082);
    EXPECT_TRUE(IsGestioneUltimiPrezzi(sdb(), QStringLiteral("F"), QStringLiteral("000001")));
    nienteDetto("acquisti");
}

// The sample's staff bill, exploded for the 10 pieces of its production order and valued: the
// plate from its own bill (0.4 kg of sheet a piece and 0.05 of scrap at the last cost 1.90),
// four screws at the last cost 0.08 and four nuts at the average cost 0.02. The plate's work
// sheet adds 3.35 a piece (0.05 h of laser at 45.00, 0.02 h of drilling at 30.00, 0.50 fixed),
// the mark-ups 10% on the plate and 30% on the staff; the cut list sums each component over the
// levels, valued as the explosion.
TEST_P(StradaAziendaEsempio, DistintaDellaStaffaEsplosaValorizzataETaglio)
{
    clsDistinteBasi d(sdb());
    const auto righe = [](const QList<RigaEsplosa> &esplosa) {
        QStringList r;
        for (const RigaEsplosa &e : esplosa)
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(e.stringaLivello, e.tipoComponente)
                     .arg(e.quantita)
                     .arg(e.valore.value_or(-1), 0, 'f', 4);
        return r;
    };
    const struct
    {
        bool lavorazioni, ricarichi;
        const char *piastra, *staffa;
    } casi[] = {
        // 4.5 kg x 1.90; 8.55 + 40 x 0.08 + 40 x 0.02.
        {false, false, "8.5500", "12.5500"},
        // 8.55 + 10 x 3.35; 42.05 + 4.00.
        {true, false, "42.0500", "46.0500"},
        // 8.55 x 1.1; (9.405 + 4.00) x 1.3.
        {false, true, "9.4050", "17.4265"},
        {true, true, "46.2550", "65.3315"},
    };
    for (const auto &c : casi) {
        const auto v = d.EsplosioneValorizzataInMemoria(QStringLiteral("ST0100"),
                                                        10,
                                                        {},
                                                        {},
                                                        1,
                                                        true,
                                                        false,
                                                        c.lavorazioni,
                                                        c.ricarichi);
        ASSERT_TRUE(v.fatto()) << v.esito.motivo.toStdString();
        EXPECT_EQ(righe(v.valore),
                  QStringList({QStringLiteral("ST0100 P 10 ") + QString::fromLatin1(c.staffa),
                               QStringLiteral(".PI0100 S 10 ") + QString::fromLatin1(c.piastra),
                               QStringLiteral("..LA0005 C 4 7.6000"),
                               QStringLiteral("..LA0005 C 0.5 0.9500"),
                               QStringLiteral(".VT0850 C 40 3.2000"),
                               QStringLiteral(".DA0800 C 40 0.8000")}))
            << c.lavorazioni << c.ricarichi;
    }

    const QString postazione = Sessione::corrente().IdPostazione;
    ASSERT_TRUE(d.EsplosioneDistinta(postazione, QStringLiteral("ST0100"), 10, {}, {}, 2, false, false).fatto());
    ASSERT_TRUE(d.ValorizzazioneDistinta(postazione, 2, true, false, false, false).fatto());
    const auto t = d.GetDistintaTaglio(postazione, 2);
    ASSERT_TRUE(t.fatto()) << t.esito.motivo.toStdString();
    QStringList taglio;
    for (const RigaTaglio &r : t.valore)
        taglio << QStringLiteral("%1 %2 %3 %4")
                      .arg(r.componente, r.tipoComponente)
                      .arg(r.qta)
                      .arg(r.mediaDiValore, 0, 'f', 2);
    EXPECT_EQ(taglio,
              QStringList({QStringLiteral("DA0800 C 40 0.80"),
                           QStringLiteral("LA0005 C 4.5 8.55"),
                           QStringLiteral("PI0100 S 10 8.55"),
                           QStringLiteral("VT0850 C 40 3.20")}));
    nienteDetto("distinta");
}

// Planning from the sample's two open commitments: their three rows become three production
// orders, each due when its row is and with its bill's cut list as materials, and each row is
// marked, so a second load offers none; the requirements of the same commitments, summarised as
// the analysis window proposes, list the staffs and plates to make and find the components in
// stock.
TEST_P(StradaAziendaEsempio, OrdiniDagliImpegniEFabbisogni)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    GenerazioneODP g(sdb());
    const auto righe = g.CaricaDaImpegni(postazione, {});
    ASSERT_TRUE(righe.has_value());
    QStringList offerte;
    for (const RigaGenerazione &r : *righe)
        offerte << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(r.numDoc)
                       .arg(r.serDoc)
                       .arg(r.rigaDoc)
                       .arg(r.articolo)
                       .arg(r.quantita);
    EXPECT_EQ(offerte,
              QStringList({QStringLiteral("1/B 0 ST0100 10"),
                           QStringLiteral("1/B 1 PI0100 5"),
                           QStringLiteral("2/B 0 ST0100 4")}));
    OpzioniGenerazioneODP o;
    o.depositoProdottiFiniti = o.depositoComponenti = QStringLiteral("000001");
    o.data = QDate(2026, 11, 2);
    const EsitoGenerazioneODP e = g.Genera(*righe, o, 7);
    ASSERT_EQ(e.numeri, QList<qint32>({3, 4, 5})) << e.messaggio().toStdString();
    EXPECT_TRUE(e.scartati.isEmpty());
    nienteDetto("ordini di produzione");
    clsODP odp(sdb());
    QStringList ordini;
    for (qint32 n : e.numeri) {
        const auto l = odp.Carica(n, 77);
        ASSERT_TRUE(l.has_value()) << n;
        QStringList materiali;
        for (const auto &m : l->materiali)
            materiali << QStringLiteral("%1 %2").arg(m.componente).arg(m.quantitaRichiesta);
        ordini << QStringLiteral("%1 %2 %3 %4: %5")
                      .arg(n)
                      .arg(l->testata.codicePadre)
                      .arg(l->testata.quantita)
                      .arg(l->testata.dataConsegna.toString(QStringLiteral("dd/MM/yyyy")),
                           materiali.join(QStringLiteral(", ")));
    }
    EXPECT_EQ(ordini,
              QStringList({QStringLiteral("3 ST0100 10 16/11/2026: DA0800 40, LA0005 4.5, PI0100 10, VT0850 40"),
                           QStringLiteral("4 PI0100 5 16/11/2026: LA0005 2.25"),
                           QStringLiteral("5 ST0100 4 30/11/2026: DA0800 16, LA0005 1.8, PI0100 4, VT0850 16")}));
    const auto ancora = g.CaricaDaImpegni(postazione, {});
    ASSERT_TRUE(ancora.has_value());
    EXPECT_TRUE(ancora->isEmpty());

    // The open commitments' rows as the analysis window loads them, summarised as it proposes.
    FabbisognoDaImpegni f(sdb());
    const auto impegni = f.Ricerca({}, false);
    ASSERT_TRUE(impegni.has_value());
    QList<DistintaDaAnalizzare> elenco;
    for (const ImpegnoFabbisogno &i : *impegni) {
        const auto r = f.CaricaRigheImpegno(i.numero, i.serie);
        ASSERT_TRUE(r.has_value());
        for (const RigaDaImpegno &x : *r)
            elenco.append({x.articolo, x.quantita, {}, {}});
    }
    ASSERT_EQ(elenco.size(), 3);
    AnalisiFabbisogni a(sdb());
    OpzioniAnalisiFabbisogni oa;
    oa.depositoProdottiFiniti = oa.depositoComponenti = QStringLiteral("000001");
    oa.riepilogata = true;
    ASSERT_TRUE(a.MakeDatiFabbisogno(postazione, elenco, oa).fatto());
    Query q(sdb());
    ASSERT_TRUE(q.esegui(AnalisiFabbisogni::Istruzione(false, false, sdb().motore()), {postazione, a.idEsecuzione()}));
    QStringList fabbisogni;
    while (q.next())
        fabbisogni << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(q.testo(QStringLiteral("Tipo articolo")).trimmed(),
                               q.testo(QStringLiteral("Codice articolo")).trimmed())
                          .arg(q.numero(QStringLiteral("Utilizzo")))
                          .arg(q.numero(QStringLiteral("Esistenza")))
                          .arg(q.numero(QStringLiteral("Disponibilità")))
                          .arg(q.numero(QStringLiteral("NuovaDisponibilità")));
    // kind/item/use/stock/available/available after: 14 staffs and 5 plates to make, 14 more
    // plates for the staffs; 56 screws, 56 nuts and 8.55 kg of sheet (0.45 a plate) found in
    // stock. Availability is the stock less what the commitments (14 staffs, 5 plates) and the
    // released order 1 (10 plates, 40 nuts, 40 screws, 4.5 kg) hold.
    EXPECT_EQ(fabbisogni,
              QStringList({QStringLiteral("P PI0100 5 0 -15 -20"),
                           QStringLiteral("P ST0100 14 0 -14 -28"),
                           QStringLiteral("S PI0100 14 0 -15 -29"),
                           QStringLiteral("C DA0800 56 5000 4960 4904"),
                           QStringLiteral("C LA0005 8.55 180 175.5 166.95"),
                           QStringLiteral("C VT0850 56 3900 3860 3804")}));
    nienteDetto("fabbisogni");
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StradaAziendaEsempio);

} // namespace
