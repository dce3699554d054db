#include "ProvaImpegniOrdini.h"

#include "documents/StampeOrdiniImpegni.h"

// Supplier orders from customer commitments: the workstation's work rows, one order per
// supplier with the rows of the items without a primary supplier in the standard supplier's
// order, quantities summed per item and date and priced for the supplier, commitment rows
// marked only when their order is saved, numbers taken free at save.

namespace {

class OrdiniDaImpegniTest : public ProvaImpegniOrdini
{
protected:
    // Commitment 1 of 000012 and 2/B of 000013 with rows of every state.
    void preparaImpegni()
    {
        documentoSorgente(QStringLiteral("IMPEGNO"),
                          1,
                          {},
                          QStringLiteral("000012"),
                          {{"ART1", 5, 30},
                           {"ART3", 2, 9},
                           {"ART2", 4, 8, "D"},
                           {"ART2", 6, 8, "E"},
                           {"ART2", 1, 8, "S"}});
        documentoSorgente(QStringLiteral("IMPEGNO"),
                          2,
                          QStringLiteral("B"),
                          QStringLiteral("000013"),
                          {{"ART1", 5, 31, "C"},
                           {"ART1", 1, 31, "", 0, 0, QDate(2025, 8, 1)},
                           {"ART4", 3, 12},
                           {"-D", 0, 0}});
    }
};

TEST_P(OrdiniDaImpegniTest, UnOrdinePerFornitoreConRigheSommateEMarcheAlSalvataggio)
{
    preparaImpegni();
    // A note leading the goods it describes; a commitment of notes alone.
    documentoSorgente(QStringLiteral("IMPEGNO"), 3, {}, QStringLiteral("000012"), {{"-D", 0, 0}, {"ART4", 2, 12}});
    documentoSorgente(QStringLiteral("IMPEGNO"), 4, {}, QStringLiteral("000012"), {{"-D", 0, 0}, {"-D", 0, 0}});
    // An order 2 of the series exists: the orders take 1, 3 and 4.
    documentoSorgente(QStringLiteral("PREVENTIVO"), 9, {}, QStringLiteral("000012"), {{"ART1", 1, 1}});
    {
        auto o = documento(QStringLiteral("ORDINE"));
        ASSERT_EQ(o->applicaCausale(QStringLiteral("003")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(o->applicaControparte(QStringLiteral("000035")).stato, EsitoControparte::Accettata);
        o->testata().data = QDate(2025, 3, 1);
        ASSERT_TRUE(o->inserisciRiga(riga(QStringLiteral("ART4"), 1, 1)));
        ASSERT_EQ(o->carica(2, {}), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(o->salva());
    }
    // Another workstation's rows are never touched.
    SelezioneOrdiniDaImpegni altra = selezioneOrdini(50);
    ASSERT_TRUE(PreparaGenerazioneDocumenti(db, altra, QStringLiteral("POSTO2")));
    const int altrui = contaRighe(db,
                                  QStringLiteral("Generazione documenti"),
                                  QStringLiteral("\"ClientName\" = 'POSTO2'"));
    ASSERT_GT(altrui, 0);

    ASSERT_TRUE(PreparaGenerazioneDocumenti(db, selezioneOrdini(), QStringLiteral("POSTO1")));
    ASSERT_TRUE(PreparaGenerazioneDocumenti(db, selezioneOrdini(), QStringLiteral("POSTO1"))); // replaced, not added
    // Rows to confirm, suspended or processed are not selected, nor notes without goods.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Generazione documenti"), QStringLiteral("\"ClientName\" = 'POSTO1'")), 8);
    EXPECT_EQ(GetNumeroDocGenerabili(db, QStringLiteral("POSTO1")), 3);

    const EsitoGenerazione e = EseguiGenerazione(db, opzioni(ModoOrdineDaImpegno));
    ASSERT_TRUE(e.pianoLetto);
    EXPECT_EQ(e.salvati, 3) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.testoCompletamento(),
              QStringLiteral("Elaborazione completata con successo.\nGenerati n. 3 nuovi ordini a fornitori."));
    QList<qint64> numeri;
    for (const DocumentoGenerato &d : e.documenti)
        numeri << d.numero;
    EXPECT_EQ(numeri, (QList<qint64>{1, 3, 4}));

    // Order 1: the standard supplier for the item without a primary supplier; the notes go with
    // the goods they describe, so commitment 2/B, which orders nothing here, is not named.
    auto o = documento(QStringLiteral("ORDINE"));
    ASSERT_EQ(o->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(o->testata().controparte, QStringLiteral("000034"));
    EXPECT_EQ(o->testata().data, QDate(2025, 3, 20));
    EXPECT_EQ(o->testata().dataDDT, QDate(2025, 4, 30));
    EXPECT_EQ(righeSalvate(QStringLiteral("ORDINE"), 1),
              righe(QStringList{QStringLiteral("-D|Rif.Int. 1 del 05/03/2025|0|0|0+0|0"),
                                QStringLiteral("ART3|Articolo ART3|2|0|0+0|0")}));
    // Order 3: the primary supplier, one row per item, its last price.
    ASSERT_EQ(o->carica(3, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(o->testata().controparte, QStringLiteral("000034"));
    EXPECT_EQ(righeSalvate(QStringLiteral("ORDINE"), 3),
              righe(QStringList{QStringLiteral("-D|Rif.Int. 1 del 05/03/2025|0|0|0+0|0"),
                                QStringLiteral("-D|Rif.Int. 2/B del 05/03/2025|0|0|0+0|0"),
                                QStringLiteral("ART1|Articolo ART1|11|20|10+5|188.1")}));
    ASSERT_EQ(o->carica(4, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(o->testata().controparte, QStringLiteral("000035"));
    EXPECT_EQ(righeSalvate(QStringLiteral("ORDINE"), 4),
              righe(QStringList{QStringLiteral("-D|Rif.Int. 2/B del 05/03/2025|0|0|0+0|0"),
                                QStringLiteral("-D|Rif.Int. 3 del 05/03/2025|0|0|0+0|0"),
                                QStringLiteral("-D|Articolo -D|0|0|0+0|0"),
                                QStringLiteral("ART4|Articolo ART4|5|0|0+0|0"),
                                QStringLiteral("-D|Articolo -D|0|0|0+0|0")}));
    EXPECT_EQ(stati(QStringLiteral("I"), 1), (QStringList{"E", "E", "D", "E", "S"}));
    EXPECT_EQ(stati(QStringLiteral("I"), 2, QStringLiteral("B")), (QStringList{"E", "E", "E", "E"}));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Generazione documenti"), QStringLiteral("\"ClientName\" = 'POSTO2'")),
              altrui);

    // The same rows generated again: each commitment row was ordered, nothing is saved.
    const EsitoGenerazione ancora = EseguiGenerazione(db, opzioni(ModoOrdineDaImpegno));
    EXPECT_EQ(ancora.salvati, 0);
    EXPECT_EQ(ancora.saltati, 3);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Ordini a Fornitori")), 4);
    ASSERT_TRUE(PreparaGenerazioneDocumenti(db, selezioneOrdini(), QStringLiteral("POSTO1")));
    EXPECT_EQ(GetNumeroDocGenerabili(db, QStringLiteral("POSTO1")), 0);
}

// Commitments of one row and of several give one line per item in the order book on either
// engine: every writer stores an empty text alike.
TEST_P(OrdiniDaImpegniTest, PortafoglioDiImpegniDiUnaRigaEDiPiuRighe)
{
    documentoSorgente(QStringLiteral("IMPEGNO"), 1, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    documentoSorgente(QStringLiteral("IMPEGNO"), 2, {}, QStringLiteral("000012"), {{"ART1", 2, 10}, {"ART2", 1, 4}});
    SelezioneOrdiniCliFor s;
    s.tipoDocumento = QStringLiteral("I");
    s.statoEvasione.clear();
    const IstruzioneReport p = StampeOrdiniImpegni::sqlPortafoglio(s);
    Query q(db);
    ASSERT_TRUE(q.esegui(p.sql, p.valori));
    QStringList linee;
    while (q.next())
        linee << q.testo(QStringLiteral("Codice Articolo")) + u':'
                     + QString::number(q.numero(QStringLiteral("SommaDiQuantità")));
    EXPECT_EQ(linee, (QStringList{QStringLiteral("ART1:3"), QStringLiteral("ART2:1")}));
}

TEST_P(OrdiniDaImpegniTest, SelezioneConLimitiEValoriDigitatiLegati)
{
    preparaImpegni();
    struct Caso
    {
        const char *nome;
        SelezioneOrdiniDaImpegni s;
        int righe;
    };
    auto con = [this](auto modifica) {
        SelezioneOrdiniDaImpegni s = selezioneOrdini();
        modifica(s);
        return s;
    };
    const QList<Caso> casi{
        {"tutto", selezioneOrdini(), 6},
        {"serie B", con([](auto &s) { s.serie = QStringLiteral("B"); }), 4},
        {"da impegno 2", con([](auto &s) { s.daNumero = QStringLiteral("2"); }), 4},
        {"cliente 12", con([](auto &s) { s.aCliente = QStringLiteral("12"); }), 2},
        {"data fuori", con([](auto &s) { s.aData = QDate(2025, 3, 4); }), 0},
        {"ultimo giorno compreso", con([](auto &s) { s.daData = s.aData = QDate(2025, 3, 5); }), 6},
        {"causale", con([](auto &s) { s.causale = QStringLiteral("004"); }), 6},
        {"apostrofo", con([](auto &s) { s.serie = QStringLiteral("B' OR '1'='1"); }), 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(PreparaGenerazioneDocumenti(db, c.s, QStringLiteral("POSTO1")));
        EXPECT_EQ(contaRighe(db, QStringLiteral("Generazione documenti")), c.righe);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(OrdiniDaImpegniTest);

} // namespace
