#include "ProvaStampaParametrica.h"

#include "core/db/MemoriaLetture.h"

namespace {

constexpr double TwipsPerMmPagine = 1440.0 / 25.4;

struct TestoPosto
{
    int pagina;
    double y; // millimetres from the page's top
};

// Where each text of the drawn document lies (the first time it appears).
QMap<QString, TestoPosto> posti(const DocumentoStampa &d)
{
    QMap<QString, TestoPosto> m;
    for (int p = 0; p < d.numeroPagine(); ++p)
        for (const OperazioneStampa &op : d.pagine.at(p).operazioni)
            if (op.tipo == TipoOperazione::Testo && !m.contains(op.testo.trimmed()))
                m.insert(op.testo.trimmed(), {p + 1, op.area.top() / TwipsPerMmPagine});
    return m;
}

class PagineParametricheTest : public ProvaStampaParametrica
{
protected:
    // A document of the type to customer 000012 (or supplier 000034) with the given rows.
    std::unique_ptr<DocumentoVendita> doc(const QString &tipo, const QList<RigaDocumento> &righe)
    {
        auto d = documento(tipo);
        const QString controparte = tipo == QLatin1String("ORDINE") ? QStringLiteral("000034")
                                                                    : QStringLiteral("000012");
        EXPECT_EQ(d->applicaControparte(controparte).stato, EsitoControparte::Accettata);
        d->testata().numero = 8;
        d->testata().data = QDate(2025, 6, 2);
        d->testata().scontoCliente = 0;
        for (const RigaDocumento &r : righe)
            EXPECT_TRUE(d->inserisciRiga(r, -1, true));
        EXPECT_TRUE(d->calcolaTotali());
        return d;
    }
};

// Three body lines a page: a first row whose description wraps into two lines and whose second
// description makes a third fills page 1; the second row opens page 2 below the repeated page
// fields, after the continuation text of the family on page 1; the closing fields only on page 2.
TEST_P(PagineParametricheTest, RigheACapoSegueEPagine)
{
    layout(QStringLiteral("L"), 3, 50, 5, false, 20);
    campo(QStringLiteral("L"), QStringLiteral("CodiceArticolo"), 5, 0, QStringLiteral("Courier New"), 9);
    campo(QStringLiteral("L"), QStringLiteral("Descrizione"), 30, 0, QStringLiteral("Courier New"), 9);
    campo(QStringLiteral("L"), QStringLiteral("NumeroPagina"), 150, 10);
    campo(QStringLiteral("L"), QStringLiteral("TestoSegue"), 150, 280);
    campo(QStringLiteral("L"), QStringLiteral("TotaleQuantità"), 150, 270);
    for (const auto &[tipo, segue] : {std::pair{"DDT", "Segue --->"}, std::pair{"PREVENTIVO", "Segue ->"}}) {
        SCOPED_TRACE(tipo);
        RigaDocumento r1 = riga(QStringLiteral("ART1"), 2, 10);
        // Ten characters of Courier New 9 fill the 20 mm width.
        r1.descrizione = QStringLiteral("Prima riga lunga");
        r1.descrizione2 = QStringLiteral("Rosso");
        RigaDocumento r2 = riga(QStringLiteral("ART2"), 3, 10);
        r2.descrizione = QStringLiteral("Seconda");
        auto d = doc(QString::fromLatin1(tipo), {r1, r2});
        const CampiStampaParametrica c(db,
                                       *FamigliaDaTipoDocumento(QString::fromLatin1(tipo)),
                                       d->documento(),
                                       d->totali(),
                                       QString());
        SuperficieStampa s;
        const EsitoStampaParametrica e = disegna(c, QStringLiteral("L"), s);
        ASSERT_TRUE(e.riuscita) << e.messaggio.toStdString();
        EXPECT_EQ(e.pagine, 2);
        ASSERT_EQ(s.documento().numeroPagine(), 2);
        const auto m = posti(s.documento());
        const auto a = [&](const char *t, int pagina, double y) {
            SCOPED_TRACE(t);
            ASSERT_TRUE(m.contains(QString::fromUtf8(t)));
            EXPECT_EQ(m.value(QString::fromUtf8(t)).pagina, pagina);
            EXPECT_NEAR(m.value(QString::fromUtf8(t)).y, y, 0.3);
        };
        a("ART1", 1, 55);
        a("Prima riga", 1, 55);
        a("lunga", 1, 60);
        a("Rosso", 1, 65);
        a(segue, 1, 280);
        a("1", 1, 10);
        a("ART2", 2, 55);
        a("Seconda", 2, 55);
        a("2", 2, 10);
        a("5,000", 2, 270);
        EXPECT_FALSE(s.documento().testoPagina(1).contains(QStringLiteral("Segue")));
        EXPECT_FALSE(s.documento().testoPagina(0).contains(QStringLiteral("5,000")));
    }
}

// A layout with no body lines per page is refused before anything is drawn, naming the setting;
// a missing one names the layout.
TEST_P(PagineParametricheTest, LayoutSenzaRigheCorpoOInesistenteRifiutato)
{
    layout(QStringLiteral("Z"), 0, 50, 5);
    campo(QStringLiteral("Z"), QStringLiteral("NumeroPagina"), 150, 10);
    auto d = doc(QStringLiteral("DDT"), {riga(QStringLiteral("ART1"), 1, 10)});
    const CampiStampaParametrica c(db, FamigliaStampaParametrica::Ddt, d->documento(), d->totali(), QString());
    for (const auto &[nome, atteso] :
         {std::pair{"Z", "'RigheCorpo'"}, std::pair{"DDT", "La stampa parametrica 'DDT'"}}) {
        SuperficieStampa s;
        const EsitoStampaParametrica e = disegna(c, QString::fromLatin1(nome), s);
        EXPECT_FALSE(e.riuscita);
        EXPECT_TRUE(e.messaggio.contains(QString::fromUtf8(atteso))) << e.messaggio.toStdString();
        for (const PaginaStampa &p : s.documento().pagine)
            EXPECT_TRUE(p.operazioni.isEmpty());
    }
    // The layout a document prints with: its reason's, else its family's.
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Ddt, "DDT", "001"), "DDT");
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Preventivo, "PREVENTIVO", "001"),
              "PREVENTIVO");
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Preventivo, "PREVENTIVO", "001", "OFFERTA"),
              "OFFERTA");
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::OrdineImpegno, "IMPEGNO", "004"), "IMPEGNO");
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Fattura, "FATTURA ACCOMPAGNATORIA", "001"),
              "FATTURA_ACC");
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Fattura, "NOTA CREDITO", "002"),
              "FATTURA_IMM");
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Nome stampa parametrica\" = 'MIA' WHERE "
                          "\"Codice Causale\" = '001'"));
    EXPECT_EQ(NomeStampaParametricaDocumento(db, FamigliaStampaParametrica::Ddt, "DDT", "001"), "MIA");
}

// A print run reads the layout, its fields, graphics and fonts once: after the first invoice no
// statement touches the layout tables, and every further invoice asks the same number of
// statements (its registry values, once for all its pages), each drawn whole on its pages.
TEST_P(PagineParametricheTest, UnaCorsaLeggeIlLayoutUnaVolta)
{
    layout(QStringLiteral("FATTURA_IMM"), 2, 50, 5);
    campo(QStringLiteral("FATTURA_IMM"), QStringLiteral("CodiceArticolo"), 5, 0);
    campo(QStringLiteral("FATTURA_IMM"), QStringLiteral("Descrizione"), 30, 0);
    campo(QStringLiteral("FATTURA_IMM"), QStringLiteral("NumeroPagina"), 150, 10);
    campo(QStringLiteral("FATTURA_IMM"), QStringLiteral("RagioneSociale"), 100, 20);
    campo(QStringLiteral("FATTURA_IMM"), QStringLiteral("TotaleDocumento"), 150, 270);
    testo(QStringLiteral("FATTURA_IMM"), QStringLiteral("Intestazione"), 5, 5);
    std::vector<std::unique_ptr<DocumentoVendita>> fatture;
    for (int i = 0; i < 4; ++i)
        fatture.push_back(doc(QStringLiteral("FATTURA"),
                              {riga(QStringLiteral("ART1"), 1, 10),
                               riga(QStringLiteral("ART2"), 2, 10),
                               riga(QStringLiteral("ART3"), 3, 10)}));
    int layoutLetto = 0;
    ImpostaGuastoDiProva([&layoutLetto](const QString &sql) {
        layoutLetto += sql.contains(QLatin1String("Stampe parametriche"), Qt::CaseInsensitive);
        return false;
    });
    SuperficieStampa s;
    QList<quint64> istruzioni;
    QList<int> letture;
    {
        clsVelograf v(s);
        const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
        for (const auto &f : fatture) {
            if (!istruzioni.isEmpty())
                v.NewPage();
            const quint64 prima = IstruzioniEseguite();
            layoutLetto = 0;
            const CampiStampaParametrica c(db, FamigliaStampaParametrica::Fattura, f->documento(), f->totali(), {});
            const EsitoStampaParametrica e = DisegnaStampaParametrica(v, db, QStringLiteral("FATTURA_IMM"), c);
            istruzioni << IstruzioniEseguite() - prima;
            letture << layoutLetto;
            ASSERT_TRUE(e.riuscita) << e.messaggio.toStdString();
            EXPECT_EQ(e.pagine, 2);
        }
    }
    ImpostaGuastoDiProva({});
    s.terminaDocumento();
    EXPECT_GT(letture.at(0), 0);
    EXPECT_GT(istruzioni.at(0), istruzioni.at(1));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(letture.at(i), 0) << i;
        EXPECT_EQ(istruzioni.at(i), istruzioni.at(1)) << i;
    }
    // Two pages an invoice, each with the graphic text, its page number and the customer.
    const DocumentoStampa &d = s.documento();
    ASSERT_EQ(d.numeroPagine(), 8);
    for (int p = 0; p < d.numeroPagine(); ++p) {
        QStringList testi;
        for (const OperazioneStampa &op : d.pagine.at(p).operazioni)
            if (op.tipo == TipoOperazione::Testo)
                testi << op.testo.trimmed();
        EXPECT_TRUE(testi.contains(QStringLiteral("Intestazione"))) << p;
        EXPECT_TRUE(testi.contains(QString::number(p % 2 + 1))) << p << testi.join(u'|').toStdString();
        EXPECT_TRUE(testi.contains(QStringLiteral("Ditta 000012"))) << p;
    }
}

// What each family hands over differs: prices on a DDT only for a customer who wants them, no
// amounts on a quote's descriptive row, the order's prices net of the header discounts, its
// fulfilment week and the supplier's code, the DDT's means of transport.
TEST_P(PagineParametricheTest, CampiPerFamiglia)
{
    // DDT: prices only when the customer's flag asks for them.
    for (const bool prezzi : {false, true}) {
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Stampa prezzi in DDT\" = ?"), {prezzi ? 1 : 0});
        RigaDocumento r = riga(QStringLiteral("ART1"), 2, 100);
        r.sconto1 = 10;
        r.sconto2 = 5;
        r.lotto = QStringLiteral("L7");
        auto d = doc(QStringLiteral("DDT"), {r});
        const CampiStampaParametrica c(db, FamigliaStampaParametrica::Ddt, d->documento(), d->totali(), QString());
        const CampiValori v = c.riga(d->documento().righe.first());
        for (const char *n : {"PrezzoUnitario",
                              "PrezzoNettoScontiRiga",
                              "ScontiArticolo",
                              "ScontoArticolo1",
                              "ScontoArticolo2",
                              "Civa",
                              "Importo"})
            EXPECT_EQ(valore(v, QString::fromUtf8(n)).has_value(), prezzi) << n;
        EXPECT_EQ(valore(v, "Quantità").value_or(QString()).trimmed(), "2,000");
        EXPECT_EQ(valore(v, "Lotto"), "L7");
        if (prezzi) {
            EXPECT_EQ(valore(v, "PrezzoNettoScontiRiga"), "        85,50");
            EXPECT_EQ(valore(v, "ScontiArticolo"), "10+5     ");
        }
        const CampiValori chiusura = c.chiusura();
        EXPECT_EQ(valore(chiusura, "Mezzo").value_or(QString()).left(36), "Consegna o inizio trasporto a mezzo ");
        EXPECT_FALSE(valore(chiusura, "CIva1").has_value());
        EXPECT_FALSE(valore(chiusura, "DataScad1").has_value());
        EXPECT_EQ(c.testoSegue(), " Segue --->");
    }

    // Quote: a descriptive row prints its description and no amounts.
    {
        RigaDocumento r;
        r.articolo = QStringLiteral("-D");
        r.descrizione = QStringLiteral("Da ordine n.4 del 01/06/25");
        auto d = doc(QStringLiteral("PREVENTIVO"), {r});
        const CampiStampaParametrica c(db, FamigliaStampaParametrica::Preventivo, d->documento(), d->totali(), QString());
        const CampiValori v = c.riga(d->documento().righe.first());
        for (const char *n : {"CodiceArticolo",
                              "Quantità",
                              "PrezzoUnitario",
                              "PrezzoNettoScontiRiga",
                              "ScontiArticolo",
                              "ScontoArticolo1",
                              "ScontoArticolo2",
                              "PrezzoNettoSconti",
                              "Importo",
                              "ImportoRigoNettoSconti"})
            EXPECT_FALSE(valore(v, QString::fromUtf8(n)).has_value()) << n;
        EXPECT_EQ(valore(v, "Descrizione1e2"), "Da ordine n.4 del 01/06/25 ");
        EXPECT_EQ(valore(c.testata(1), "TipoDocumento"), "Offerta");
        EXPECT_EQ(c.testoSegue(), " Segue ->");
    }

    // Order and commitment: prices net of every discount, the fulfilment week, the code at the
    // supplier only for a supplier's order, gifts named instead of their amount.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Codice Fornitore 1\" = '000034', "
                          "\"Codice Articolo Fornitore 1\" = 'F-ART1' WHERE \"Codice Articolo\" = 'ART1'"));
    iva(QStringLiteral("822"), 22);
    for (const char *tipo : {"ORDINE", "IMPEGNO"}) {
        SCOPED_TRACE(tipo);
        RigaDocumento r = riga(QStringLiteral("ART1"), 2, 100);
        r.sconto1 = 10;
        r.importo = Valuta::daIntero(200);
        const RigaDocumento omaggio = riga(QStringLiteral("ART2"), 1, 10, QStringLiteral("822"));
        auto d = doc(QString::fromLatin1(tipo), {r, omaggio});
        d->testata().scontoPagamento = 5;
        d->testata().scontoCliente = 10;
        const CampiStampaParametrica c(db, FamigliaStampaParametrica::OrdineImpegno, d->documento(), d->totali(), {});
        const CampiValori v = c.riga(d->documento().righe.first());
        EXPECT_EQ(valore(v, "PrezzoNettoScontiRiga").value_or(QString()).trimmed(), "90,00");
        // 100 less 10 %, then the customer's 10 % and the payment's 5 %.
        EXPECT_EQ(valore(v, "PrezzoNettoSconti").value_or(QString()).trimmed(), "76,95");
        // The row's amount (2 x 100 less 10 %) less the customer's 10 % and the payment's 5 %.
        EXPECT_EQ(valore(v, "ImportoRigoNettoSconti").value_or(QString()).trimmed(), "153,90");
        EXPECT_EQ(valore(v, "DataEvasione"), "01/07/2025");
        EXPECT_EQ(valore(v, "SettimanaEvasione"), "27/2025");
        const bool ordine = QLatin1String(tipo) == QLatin1String("ORDINE");
        EXPECT_EQ(valore(v, "CodiceRiordino").has_value(), ordine);
        if (ordine) {
            EXPECT_EQ(valore(v, "CodiceRiordino"), "F-ART1");
        }
        EXPECT_EQ(valore(c.testata(1), "TipoDocumento"), ordine ? "Ordine a fornitore" : "Impegno da cliente");
        const CampiValori g = c.riga(d->documento().righe.at(1));
        EXPECT_EQ(valore(g, "Importo").value_or(QString()).trimmed(), "Omaggi");
        EXPECT_FALSE(valore(g, "ImportoRigoNettoSconti").has_value());
        RigaDocumento senzaData = d->documento().righe.first();
        senzaData.dataEvasione = QDate();
        const CampiValori n = c.riga(senzaData);
        EXPECT_FALSE(valore(n, "DataEvasione").has_value());
        EXPECT_FALSE(valore(n, "SettimanaEvasione").has_value());
        EXPECT_FALSE(valore(c.chiusura(), "NoteValiditaFE").has_value());
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(PagineParametricheTest);
