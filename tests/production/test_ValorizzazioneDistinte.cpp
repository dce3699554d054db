#include "production/clsDistinteBasi.h"
#include "production/clsValSemilavorati.h"

#include "production/DatiDistinte.h"

namespace {

class ValorizzazioneDistinte : public DbTest
{
protected:
    void articolo(const QString &codice,
                  double standard,
                  double ultimo = 0,
                  const QString &fornitore = {},
                  double importo1 = 0,
                  bool costiLavorazione = false)
    {
        scriviArticolo(db, codice, standard, ultimo, fornitore, importo1, costiLavorazione);
    }
    void scheda(const QString &codice, double fisso, const QList<std::pair<double, double>> &fasi)
    {
        scriviScheda(db, codice, fisso, fasi);
    }
    // The company values semi-finished items not opened from their own bills.
    void sommaComponenti()
    {
        if (leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")).toLongLong() == 0)
            scriviRiga(db, QStringLiteral("Tabella Azienda"), {{QStringLiteral("ValorizzaSommaComp"), 1}});
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"ValorizzaSommaComp\" = 1")));
    }
    RigaEsplosa riga(clsDistinteBasi &m, const QString &componente, qint32 id = 1)
    {
        for (const auto &r : m.RigheEsplosione(PC, id).valore)
            if (r.componente == componente)
                return r;
        ADD_FAILURE() << componente.toStdString();
        return {};
    }
};

TEST_P(ValorizzazioneDistinte, EsempioConRicarichiESchede)
{
    // A (global mark-up 10, sheet cost 5) for 2: B (kind S, global 20, 2 per A), X (3, 1 per A);
    // B holds Y (1, 3 per B).
    articolo(QStringLiteral("X"), 3);
    articolo(QStringLiteral("Y"), 1);
    scheda(QStringLiteral("SA"), 5, {{0, 0}});
    scriviDistinta(db,
                   QStringLiteral("A"),
                   {{QStringLiteral("B"), 2}, {QStringLiteral("X"), 1}},
                   10,
                   QStringLiteral("SA"));
    scriviDistinta(db, QStringLiteral("B"), {{QStringLiteral("Y"), 3}}, 20);
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 2, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    const auto a = riga(m, QStringLiteral("A")), b = riga(m, QStringLiteral("B"));
    EXPECT_NEAR(riga(m, QStringLiteral("X")).valore.value_or(-1), 6, 1e-9);
    EXPECT_NEAR(riga(m, QStringLiteral("X")).valoreComponenti.value_or(-1), 0, 1e-9);
    EXPECT_FALSE(riga(m, QStringLiteral("X")).valoreLavorazioni.has_value());
    EXPECT_NEAR(riga(m, QStringLiteral("Y")).valore.value_or(-1), 12, 1e-9);
    EXPECT_NEAR(b.valoreComponenti.value_or(-1), 14.4, 1e-9);
    EXPECT_NEAR(b.valoreLavorazioni.value_or(-1), 0, 1e-9);
    EXPECT_NEAR(b.valore.value_or(-1), 14.4, 1e-9);
    EXPECT_NEAR(a.valoreComponenti.value_or(-1), 22.44, 1e-9);
    EXPECT_NEAR(a.valoreLavorazioni.value_or(-1), 11, 1e-9);
    EXPECT_NEAR(a.valore.value_or(-1), 33.44, 1e-9);
    EXPECT_NEAR(m.GetValorePadre(PC, 1, QStringLiteral("A")).valore, 33.44, 1e-9);
    // Valuing again gives the same values.
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    EXPECT_NEAR(m.GetValorePadre(PC, 1, QStringLiteral("A")).valore, 33.44, 1e-9);
    // Without work costs: no work value written, none in the totals.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 2, {}, {}, 2, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 2, false, false, false, true).fatto());
    EXPECT_FALSE(riga(m, QStringLiteral("A"), 2).valoreLavorazioni.has_value());
    EXPECT_NEAR(m.GetValorePadre(PC, 2, QStringLiteral("A")).valore, 22.44, 1e-9);
}

TEST_P(ValorizzazioneDistinte, ValoriUnitariPerTipo)
{
    articolo(QStringLiteral("U0"), 7, 0);
    articolo(QStringLiteral("F0"), 0, 0, {}, 50);
    articolo(QStringLiteral("F1"), 0, 0, QStringLiteral("000001"), 50);
    articolo(QStringLiteral("M1"), 0);
    articolo(QStringLiteral("TERZO"), 0);
    scriviRiga(db,
               QStringLiteral("Contabile Articoli"),
               {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                {QStringLiteral("Codice Articolo"), QStringLiteral("M1")},
                {QStringLiteral("Lotto"), QString(QLatin1String(""))},
                {QStringLiteral("Quantità Giacenza Iniziale"), 10},
                {QStringLiteral("Valore Giacenza Iniziale"), 100},
                {QStringLiteral("Quantità Carichi"), 5},
                {QStringLiteral("Valore Carichi"), 80},
                {QStringLiteral("Quantità altri Carichi"), 5}});
    scriviRiga(db,
               QStringLiteral("Contabile Articoli"),
               {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                {QStringLiteral("Codice Articolo"), QStringLiteral("TERZO")},
                {QStringLiteral("Lotto"), QString(QLatin1String(""))},
                {QStringLiteral("Quantità Carichi"), 3},
                {QStringLiteral("Valore Carichi"), 1}});
    scriviRiga(db,
               QStringLiteral("Prezzi Di Listino"),
               {{QStringLiteral("Codice Articolo"), QStringLiteral("F0")},
                {QStringLiteral("Numero Listino"), QStringLiteral("02")},
                {QStringLiteral("prezzo"), 100},
                {QStringLiteral("Sconto 1"), 10},
                {QStringLiteral("Sconto 2"), 5}});
    struct Caso
    {
        const char *nome;
        QString codice, tipo;
        bool standardSeZero;
        double atteso;
    };
    const QList<Caso> casi{
        {"U senza ripiego", QStringLiteral("U0"), QStringLiteral("U"), false, 0},
        {"U con ripiego", QStringLiteral("U0"), QStringLiteral("U"), true, 7},
        {"F senza fornitore", QStringLiteral("F0"), QStringLiteral("F"), false, 0},
        {"F con fornitore", QStringLiteral("F1"), QStringLiteral("F"), false, 50},
        {"M", QStringLiteral("M1"), QStringLiteral("M"), false, 9},
        {"M senza quantità", QStringLiteral("U0"), QStringLiteral("M"), false, 0},
        {"un terzo", QStringLiteral("TERZO"), QStringLiteral("M"), false, 0.3333},
        {"listino", QStringLiteral("F0"), QStringLiteral("02"), false, 85.5},
        {"listino senza prezzo", QStringLiteral("F1"), QStringLiteral("02"), false, 0},
        {"S", QStringLiteral("U0"), QStringLiteral("S"), false, 7},
        {"articolo mancante", QStringLiteral("NESSUNO"), QStringLiteral("S"), true, 0},
    };
    clsDistinteBasi m(db);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const auto v = m.GetValoreComponenteDistinta(c.codice,
                                                     c.tipo,
                                                     QStringLiteral("*"),
                                                     QStringLiteral("*"),
                                                     c.standardSeZero);
        ASSERT_TRUE(v.fatto());
        EXPECT_DOUBLE_EQ(v.valore, c.atteso);
    }
    // One deposit, or "*" as a deposit with a lot, matched as written.
    EXPECT_DOUBLE_EQ(m.GetValoreComponenteDistinta(QStringLiteral("M1"),
                                                   QStringLiteral("M"),
                                                   QStringLiteral("000001"),
                                                   {},
                                                   false)
                         .valore,
                     9);
    EXPECT_DOUBLE_EQ(m.GetValoreComponenteDistinta(QStringLiteral("M1"),
                                                   QStringLiteral("M"),
                                                   QStringLiteral("*"),
                                                   QStringLiteral("L1"),
                                                   false)
                         .valore,
                     0);

    // A row of mark-up 25, quantity 4 and unit value 2.5 is worth 12.5.
    articolo(QStringLiteral("C25"), 2.5);
    scriviDistinta(db, QStringLiteral("P25"), {{QStringLiteral("C25"), 4, 25}});
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P25"), 1, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, false, true).fatto());
    EXPECT_NEAR(riga(m, QStringLiteral("C25")).valore.value_or(-1), 12.5, 1e-9);
}

TEST_P(ValorizzazioneDistinte, SemilavoratoDallaSuaDistintaERadiceSenzaDistinta)
{
    articolo(QStringLiteral("V"), 2);
    articolo(QStringLiteral("SL"), 100);
    scheda(QStringLiteral("SS"), 0, {{1, 4}});
    // SL (row mark-up 50, "solo articolo") is worth, from its own bill, 2 x 2 + 4 of work.
    scriviDistinta(db, QStringLiteral("SL"), {{QStringLiteral("V"), 2}}, 0, QStringLiteral("SS"));
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("SL"), 3, 50, QStringLiteral("N")}});
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 1, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valore.value_or(-1), 3 * 100 * 1.5, 1e-9);
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valoreLavorazioni.value_or(-1), 0, 1e-9);
    sommaComponenti();
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valore.value_or(-1), 3 * 8, 1e-9);
    clsValSemilavorati s(db);
    EXPECT_NEAR(s.GetValoreSemilavorato(PC, QStringLiteral("SL"), 2, QStringLiteral("S"), false, true, true).valore,
                16,
                1e-9);

    // An item without a bill: its own value is looked up with the root's empty kind, no price.
    articolo(QStringLiteral("W"), 9, 9, {}, 0, true);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("W"), 5, {}, {}, 2, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 2, true, false, true, true).fatto());
    EXPECT_EQ(m.GetValorePadre(PC, 2, QStringLiteral("W")).valore, 0);
}

TEST_P(ValorizzazioneDistinte, UnCicloNelSemilavoratoNonLasciaRighe)
{
    articolo(QStringLiteral("V"), 2);
    scriviDistinta(db, QStringLiteral("SL"), {QStringLiteral("S2")});
    scriviDistinta(db, QStringLiteral("S2"), {QStringLiteral("SL")});
    scriviDistinta(db,
                   QStringLiteral("P"),
                   {{QStringLiteral("SL"), 1, 0, QStringLiteral("N")}, {QStringLiteral("V"), 1}});
    sommaComponenti();
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 1, {}, {}, 1, false, false).fatto());
    const auto e = m.ValorizzazioneDistinta(PC, 1, false, false, false, false);
    EXPECT_EQ(e.stato, EsitoDistinte::Stato::Fallito);
    EXPECT_TRUE(e.motivo.contains(QStringLiteral("SL > S2 > SL"))) << e.motivo.toStdString();
    EXPECT_TRUE(m.RigheEsplosione(PC, 1).valore.isEmpty());
}

TEST_P(ValorizzazioneDistinte, StampaValorizzataPerPosizioneEInterruzione)
{
    articolo(QStringLiteral("D1"), 4, 0, QStringLiteral("000001"), 6);
    articolo(QStringLiteral("D2"), 5);
    articolo(QStringLiteral("V"), 1, 0, QStringLiteral("000001"), 3);
    scriviDistinta(db, QStringLiteral("D2"), {{QStringLiteral("V"), 2}});
    scriviDistinta(db, QStringLiteral("D1"), {{QStringLiteral("V"), 1}});
    scriviDistinta(db, QStringLiteral("NOART"), {{QStringLiteral("V"), 1}}); // no item: not selected
    clsDistinteBasi m(db);
    QStringList avanzamento;
    m.impostaAvanzamento([&](const QString &t) {
        avanzamento << t;
        return true;
    });
    ASSERT_TRUE(
        m.MakeStampaValorizzata(PC, {}, {}, {}, {}, QStringLiteral("4"), QStringLiteral("0"), false, false, false, false)
            .fatto());
    EXPECT_EQ(avanzamento,
              (QStringList{QStringLiteral("Esplosione distinta: D1"),
                           QStringLiteral("Esplosione distinta: D2"),
                           QString()}));
    EXPECT_EQ(m.GetValorePadre(PC, 1, QStringLiteral("D1")).valore, 3);
    EXPECT_EQ(m.GetValorePadre(PC, 2, QStringLiteral("D2")).valore, 6);
    EXPECT_EQ(riga(m, QStringLiteral("V"), 2).tipoValorizzazione.value_or(QString()), QStringLiteral("F"));
    ASSERT_TRUE(
        m.MakeStampaValorizzata(PC, QStringLiteral("D2"), {}, {}, {}, QStringLiteral("0"), {}, false, false, false, false)
            .fatto());
    EXPECT_EQ(m.GetValorePadre(PC, 1, QStringLiteral("D2")).valore, 2);
    EXPECT_TRUE(m.RigheEsplosione(PC, 2).valore.isEmpty());

    m.impostaAvanzamento([](const QString &t) { return !t.endsWith(QLatin1String("D2")); });
    EXPECT_EQ(m.MakeStampaValorizzata(PC, {}, {}, {}, {}, {}, {}, false, false, false, false).stato,
              EsitoDistinte::Stato::Annullato);
    EXPECT_TRUE(m.RigheEsplosione(PC, 1).valore.isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ValorizzazioneDistinte);

} // namespace
