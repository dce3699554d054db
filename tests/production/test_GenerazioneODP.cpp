#include "ProvaODP.h"

#include "production/GenerazioneODP.h"

#include <QRandomGenerator>

#include <set>

namespace {

// Items P (bill: 2 C1, 1 S1 opened, 1 S2 unloaded alone), S1 (bill: 1 C1 with its sheet), S2
// (bill: 1 C1), Q
// without a bill, L and M whose bills loop; commitments 5 (no series) and 7/B.
class GenerazioneODPTest : public ProvaODP
{
protected:
    void SetUp() override
    {
        ProvaODP::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Distinte basi\""));
        for (const auto &[c, v] : {std::pair{"P", 0.0}, {"C1", 1.0}, {"S1", 9.0}, {"S2", 5.0}, {"Q", 0.0}})
            voce(QString::fromLatin1(c), v);
        for (const char *c : {"L", "M"})
            voce(QString::fromLatin1(c));
        scriviScheda(db, QStringLiteral("SC"), 1, {{2, 3}});
        scriviScheda(db, QStringLiteral("SP"), 0, {{1.5, 4}});
        scriviDistinta(db,
                       QStringLiteral("P"),
                       {{QStringLiteral("C1"), 2}, {QStringLiteral("S1"), 1}, {QStringLiteral("S2"), 1, 0, "N"}},
                       0,
                       QStringLiteral("SP"));
        scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("C1"), 1}}, 0, QStringLiteral("SC"));
        scriviDistinta(db, QStringLiteral("S2"), {{QStringLiteral("C1"), 1}});
        scriviDistinta(db, QStringLiteral("L"), QStringList{QStringLiteral("M")});
        scriviDistinta(db, QStringLiteral("M"), QStringList{QStringLiteral("L")});
        scriviImpegno(db,
                      5,
                      QString(),
                      QDate(2025, 3, 1),
                      QDate(2025, 4, 10),
                      501,
                      {{QStringLiteral("P"), 2, QDate(2025, 4, 1)},
                       {QStringLiteral("-D")},
                       {QStringLiteral("Q"), 3},
                       {QStringLiteral("L"), 1}});
        scriviImpegno(db,
                      7,
                      QStringLiteral("B"),
                      QDate(2025, 3, 20),
                      QDate(),
                      502,
                      {{QStringLiteral("P"), 4, QDate(2025, 5, 2)}, {QStringLiteral("-M")}});
    }

    static OpzioniGenerazioneODP opzioni(int stato = ODPProposto)
    {
        OpzioniGenerazioneODP o;
        o.depositoProdottiFiniti = QStringLiteral("000001");
        o.depositoComponenti = QStringLiteral("000002");
        o.commessa = QStringLiteral("COM-9");
        o.stato = stato;
        o.tipoValorizzazione = QStringLiteral("S");
        o.data = QDate(2025, 6, 3);
        return o;
    }

    QList<RigaGenerazione> carica(const SelezioneImpegni &s = {}, const QString &postazione = QStringLiteral("POSTO1"))
    {
        GenerazioneODP g(db);
        const auto r = g.CaricaDaImpegni(postazione, s);
        EXPECT_TRUE(r.has_value()) << db.ultimoErrore().descrizione.toStdString();
        return r.value_or(QList<RigaGenerazione>{});
    }

    static QStringList chiavi(const QList<RigaGenerazione> &righe)
    {
        QStringList k;
        for (const auto &r : righe)
            k << QStringLiteral("%1%2/%3 %4 %5")
                     .arg(r.numDoc)
                     .arg(r.serDoc)
                     .arg(r.rigaDoc)
                     .arg(r.articolo)
                     .arg(r.quantita);
        return k;
    }

    // The commitment rows and the order each went into.
    QStringList marche()
    {
        QStringList m;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero\", \"Numero Riga\", COALESCE(\"Numero ODP\", 0) FROM "
                                            "\"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'I' AND "
                                            "COALESCE(\"Numero ODP\", 0) <> 0 ORDER BY \"Numero\", \"Numero Riga\""),
                             {}));
        while (q.next())
            m << QStringLiteral("%1.%2>%3").arg(q.valore(0).toInt()).arg(q.valore(1).toInt()).arg(q.valore(2).toInt());
        return m;
    }

    // An order's materials: component, kind, unload kind, quantity, processing cost.
    QStringList materiali(qint32 numero)
    {
        clsODP s(db);
        QStringList r;
        for (const auto &m : s.LocalizzaRecordRighe(numero))
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(m.componente, m.tipo, m.tipoScarico)
                     .arg(m.quantitaRichiesta)
                     .arg(m.costoLavSuSemi);
        return r;
    }
};

// The selections of the commitments: every limit bound and included, a lower-case series taken
// in upper case, the fulfilment range on the header's "Data DDT", description rows and rows
// already in an order never offered; another workstation's list untouched.
TEST_P(GenerazioneODPTest, CaricaDaImpegniPerSelezione)
{
    carica({}, QStringLiteral("ALTRO"));
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 40 WHERE \"Numero Movimento\" = 501 "
                          "AND \"Numero Riga\" = 3"));
    const struct
    {
        const char *caso;
        SelezioneImpegni s;
        QStringList atteso;
    } casi[] = {
        {"all empty", selezioneImpegni(), {"5/0 P 2", "5/2 Q 3", "7B/0 P 4"}},
        {"last number only", selezioneImpegni({}, QStringLiteral("5")), {"5/0 P 2", "5/2 Q 3"}},
        {"first number", selezioneImpegni(QStringLiteral("6")), {"7B/0 P 4"}},
        {"not a number", selezioneImpegni(QStringLiteral("x"), QStringLiteral("y")), {"5/0 P 2", "5/2 Q 3", "7B/0 P 4"}},
        {"series", selezioneImpegni({}, {}, QStringLiteral("b")), {"7B/0 P 4"}},
        {"commitment dates", selezioneImpegni({}, {}, {}, QDate(2025, 3, 20), QDate(2025, 3, 20)), {"7B/0 P 4"}},
        {"fulfilment dates",
         selezioneImpegni({}, {}, {}, {}, {}, QDate(2025, 4, 10), QDate(2025, 4, 10)),
         {"5/0 P 2", "5/2 Q 3"}},
        {"nothing", selezioneImpegni(QStringLiteral("8")), {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(chiavi(carica(c.s)), c.atteso);
        GenerazioneODP g(db);
        EXPECT_EQ(chiavi(g.LocalizzaRecordElaborazioneGenerazioneODP(QStringLiteral("POSTO1")).value()), c.atteso);
    }
    GenerazioneODP g(db);
    const auto altro = g.LocalizzaRecordElaborazioneGenerazioneODP(QStringLiteral("ALTRO")).value();
    EXPECT_EQ(chiavi(altro), (QStringList{"5/0 P 2", "5/2 Q 3", "5/3 L 1", "7B/0 P 4"}));
    EXPECT_EQ(altro.at(0).dataEvasione, QDate(2025, 4, 1));
    EXPECT_EQ(altro.at(0).data, QDate(2025, 3, 1));
    EXPECT_EQ(altro.at(0).ragCli, QStringLiteral("Cliente Uno"));
}

// Three ticked rows, the first of quantity 0: two orders with consecutive numbers, each with the
// header the choices give, the materials of its bill's cut list for its quantity, the
// operations of its sheet, and its commitment row marked, so the next load leaves it out.
TEST_P(GenerazioneODPTest, TreRigheLaPrimaAZeroDannoDueOrdiniConsecutivi)
{
    clsODP s(db);
    OrdineProduzione esistente;
    esistente.testata = testata(QStringLiteral("Q"), 1);
    esistente.testata.numero = 11;
    ASSERT_EQ(s.Salva(esistente, 1, false), clsODP::Esito::Salvato);

    const auto caricate = carica();
    ASSERT_EQ(caricate.size(), 4);
    // Ticked: 5/0 P with its quantity changed to 0, 5/2 Q, 7/B P changed from 4 to 5.
    QList<RigaGenerazione> righe{caricate.at(0), caricate.at(1), caricate.at(3)};
    righe[0].quantita = 0;
    righe[2].quantita = 5;
    OpzioniGenerazioneODP o = opzioni(ODPRilasciato);
    o.schedeLavorazione = true;
    GenerazioneODP g(db);
    QStringList avanzamento;
    const auto e = g.Genera(righe, o, 3, [&](const QString &t) {
        avanzamento << t;
        return true;
    });
    EXPECT_EQ(e.numeri, (QList<qint32>{12, 13}));
    EXPECT_TRUE(e.scartati.isEmpty());
    EXPECT_EQ(avanzamento, (QStringList{"Elaborazione distinta:  Q", "Elaborazione distinta:  P"}));
    EXPECT_EQ(e.messaggio(),
              QStringLiteral("Elaborazione completata con successo, il primo ODP generato è il numero 12.\r\nOrdini "
                             "generati: 2; righe non generate: 0."));

    const auto t12 = s.LocalizzaRecord(12).value();
    EXPECT_EQ(t12.codicePadre, QStringLiteral("Q"));
    EXPECT_EQ(t12.descrizionePadre, QStringLiteral("Des Q"));
    EXPECT_EQ(t12.quantita, 3);
    EXPECT_FALSE(t12.dataConsegna.isValid());
    EXPECT_TRUE(materiali(12).isEmpty()) << "no bill, no materials";
    const auto t13 = s.LocalizzaRecord(13).value();
    EXPECT_EQ(t13.codicePadre, QStringLiteral("P"));
    EXPECT_EQ(t13.descrizionePadre2, QStringLiteral("Bis P"));
    EXPECT_EQ(t13.unitaMisura, QStringLiteral("NR"));
    EXPECT_EQ(t13.quantita, 5);
    EXPECT_EQ(t13.stato, ODPRilasciato);
    EXPECT_EQ(t13.data, QDate(2025, 6, 3));
    EXPECT_EQ(t13.dataConsegna, QDate(2025, 5, 2));
    EXPECT_EQ(t13.commessa, QStringLiteral("COM-9"));
    EXPECT_EQ(t13.depositoProdottiFiniti, QStringLiteral("000001"));
    EXPECT_EQ(t13.depositoComponenti, QStringLiteral("000002"));
    EXPECT_EQ(t13.movimentoCarico, 0);
    // 5 P: C1 2 x 5 + 1 x 5 through S1 = 15; S1 5 with sheet SC (1 + 2 x 3 = 7) x 5 = 35; S2 5
    // unloaded alone, no processing cost.
    EXPECT_EQ(materiali(13), (QStringList{"C1 C S 15 0", "S1 S S 5 35", "S2 S N 5 0"}));
    const auto fasi = s.LocalizzaRecordRigheLavorazioni(13);
    ASSERT_EQ(fasi.size(), 1);
    EXPECT_DOUBLE_EQ(fasi.at(0).quantita, 7.5);
    EXPECT_DOUBLE_EQ(fasi.at(0).costo, 30);

    EXPECT_EQ(marche(), (QStringList{"5.2>12", "7.0>13"}));
    EXPECT_EQ(chiavi(carica()), (QStringList{"5/0 P 2", "5/3 L 1"}));
}

// With the setting, a semi-finished row not unloaded alone costs its quantity times its unit
// value whatever the item's purchase flag says (S2's is off); without it, its sheet's cost
// (S2 has none). 3 R: S1 2 x 3 = 6 at 9 or 6 x 7; S2 3 at 5; C1 6 through S1 and 3 through S2.
TEST_P(GenerazioneODPTest, CostoDiLavorazioneDeiSemilavorati)
{
    scriviDistinta(db, QStringLiteral("R"), {{QStringLiteral("S1"), 2}, {QStringLiteral("S2"), 1, 0, "0"}});
    voce(QStringLiteral("R"));
    scriviImpegno(db, 9, QString(), QDate(2025, 3, 1), QDate(), 503, {{QStringLiteral("R"), 3}});
    const struct
    {
        bool flag;
        QStringList atteso;
    } casi[] = {{false, {"C1 C S 9 0", "S1 S S 6 42", "S2 S 0 3 0"}},
                {true, {"C1 C S 9 0", "S1 S S 6 54", "S2 S 0 3 15"}}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.flag);
        esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 0"));
        auto righe = carica(selezioneImpegni(QStringLiteral("9"), QStringLiteral("9")));
        ASSERT_EQ(righe.size(), 1);
        OpzioniGenerazioneODP o = opzioni();
        o.flagCostiSemilavorati = c.flag;
        GenerazioneODP g(db);
        const auto e = g.Genera(righe, o, 3);
        ASSERT_EQ(e.numeri.size(), 1) << e.messaggio().toStdString();
        EXPECT_EQ(materiali(e.primo()), c.atteso);
        EXPECT_TRUE(e.scartati.isEmpty());
    }
}

// A row whose commitment row went into another order meanwhile and a bill that loops are listed
// with why; the other rows are made; a cancel stops before the next row.
TEST_P(GenerazioneODPTest, ScartiEAnnullamento)
{
    const auto righe = carica();
    ASSERT_EQ(righe.size(), 4);
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 99 WHERE \"Numero Movimento\" = 502"));
    GenerazioneODP g(db);
    const auto e = g.Genera(righe, opzioni(), 3);
    EXPECT_EQ(e.numeri, (QList<qint32>{1, 2}));
    ASSERT_EQ(e.scartati.size(), 2);
    EXPECT_EQ(e.messaggio(),
              QStringLiteral("Elaborazione completata con successo, il primo ODP generato è il numero 1.\r\nOrdini "
                             "generati: 2; righe non generate: 2.\r\nImpegno 5 riga 3, articolo L: ")
                  + e.scartati.at(0).motivo
                  + QStringLiteral("\r\nImpegno 7/B riga 0, articolo P: la riga d'impegno è già in un ordine di "
                                   "produzione o non esiste più."));
    EXPECT_TRUE(e.scartati.at(0).motivo.contains(QLatin1String("L > M > L"))) << e.scartati.at(0).motivo.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"ODP Testate\"")), 2);
    EXPECT_EQ(marche(), (QStringList{"5.0>1", "5.2>2", "7.0>99", "7.1>99"}));

    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 0"));
    int chiamate = 0;
    const auto a = g.Genera(carica(), opzioni(), 3, [&](const QString &) { return ++chiamate < 2; });
    EXPECT_TRUE(a.annullato);
    EXPECT_EQ(a.numeri, (QList<qint32>{3}));
    EXPECT_TRUE(a.messaggio().startsWith(QLatin1String("Elaborazione interrotta.\r\n")));
    const auto nessuno = g.Genera({}, opzioni(), 3);
    EXPECT_EQ(nessuno.messaggio(), QStringLiteral("Non è stato possibile generare nessun ordine di produzione."));
}

// Any statement of a row's order failing leaves no order and its commitment row unmarked.
TEST_P(GenerazioneODPTest, GuastoInOgniIstruzione)
{
    const auto righe = carica(selezioneImpegni(QStringLiteral("7"), QStringLiteral("7")));
    ASSERT_EQ(righe.size(), 1);
    OpzioniGenerazioneODP o = opzioni();
    o.schedeLavorazione = true;
    guastoInOgniIstruzione(
        "generation",
        [] {},
        [&] {
            GenerazioneODP g(db);
            const auto e = g.Genera(righe, o, 3);
            EXPECT_EQ(e.numeri.size() + e.scartati.size(), 1);
            return !e.numeri.isEmpty();
        });
    EXPECT_EQ(marche(), (QStringList{"7.0>1"}));
}

// Random bills and commitments: every row ends in one order at most, and each order's materials,
// summed by component, are the recursive totals of its item's bill times its quantity.
TEST_P(GenerazioneODPTest, ProprietaSuDistinteEImpegniCasuali)
{
    esegui(QStringLiteral("DELETE FROM \"Distinte basi\""));
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));
    esegui(QStringLiteral("DELETE FROM \"Impegni da Clienti\""));
    QRandomGenerator g(69);
    const auto codice = [](int i) { return QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 16; ++i)
        voce(codice(i), g.bounded(20) * 0.25);
    const QStringList scarichi{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")};
    for (int i = 0; i < 12; ++i) {
        QList<RigaProva> righe;
        for (int k = 0, n = 1 + int(g.bounded(3)); k < n; ++k) {
            RigaProva r{codice(i + 1 + int(g.bounded(15 - i))), (1 + g.bounded(4)) * 0.5};
            r.tipoScarico = scarichi.at(g.bounded(3));
            righe << r;
        }
        scriviDistinta(db, codice(i), righe);
    }
    for (int c = 0; c < 6; ++c) {
        QList<RigaImpegno> righe;
        for (int k = 0, n = 1 + int(g.bounded(4)); k < n; ++k)
            righe << RigaImpegno{codice(int(g.bounded(12))), double(1 + g.bounded(5))};
        scriviImpegno(db, c + 1, QString(), QDate(2025, 1, 1), QDate(), 600 + c, righe);
    }
    GenerazioneODP gen(db);
    for (int giro = 0; giro < 2; ++giro) {
        // The same rows twice: the second run finds them taken.
        const auto righe = carica();
        const auto a = gen.Genera(righe, opzioni(), 3);
        const auto b = gen.Genera(righe, opzioni(), 3);
        EXPECT_TRUE(b.numeri.isEmpty());
        EXPECT_EQ(b.scartati.size(), righe.size());
        EXPECT_EQ(a.numeri.size(), righe.size());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE COALESCE(\"Numero ODP\", 0) = "
                                   "0")),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"ODP Testate\"")),
              conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")));
    clsODP s(db);
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT m.\"Numero ODP\", m.\"Codice Articolo\", m.\"Quantità\" FROM "
                                        "\"Movimenti Magazzino\" m"),
                         {}));
    int ordini = 0;
    while (q.next()) {
        ++ordini;
        const qint32 n = q.valore(0).toInt();
        const auto t = s.LocalizzaRecord(n).value();
        EXPECT_EQ(t.codicePadre, q.valore(1).toString());
        EXPECT_EQ(t.quantita, q.valore(2).toDouble());
        QMap<QString, double> somme;
        for (const auto &m : s.LocalizzaRecordRighe(n))
            somme[m.componente] += m.quantitaRichiesta;
        QMap<QString, double> attese = TotaliRicorsivi(db, t.codicePadre);
        for (double &v : attese)
            v *= t.quantita;
        EXPECT_EQ(somme.keys(), attese.keys()) << n;
        for (auto it = attese.cbegin(); it != attese.cend(); ++it)
            EXPECT_NEAR(somme.value(it.key()), it.value(), 1e-9) << n << ' ' << it.key().toStdString();
    }
    EXPECT_GT(ordini, 6);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneODPTest);

} // namespace
