#include "ProvaFattureDifferite.h"

#include "core/db/ControlloIstruzioni.h"

// A run where any one statement fails leaves the invariants true, and running the same plan
// again completes what the failure left.

namespace {

class GenerazioneGuastiTest : public ProvaFattureDifferite
{
protected:
    // Three DDT of set k (two of one customer, one of another) planned into two invoices.
    void preparaInsieme(int k)
    {
        const qint64 d = 3 * k;
        ddt(d + 1, {}, QStringLiteral("000012"), {{"ART1", 2, 10.5}, {"ART2", 1, 3}}, 500);
        ddt(d + 2, {}, QStringLiteral("000012"), {{"ART1", 1, 7}});
        ddt(d + 3, {}, QStringLiteral("000013"), {{"ART3", 4, 2.25}});
        piano({{2 * k + 1, "", d + 1, ""}, {2 * k + 1, "", d + 2, ""}, {2 * k + 2, "", d + 3, ""}});
    }
};

TEST_P(GenerazioneGuastiTest, UnGuastoInOgniIstruzioneLasciaInvariantiELaRipetizioneCompleta)
{
    preparaInsieme(0);
    int istruzioni = 0;
    ImpostaGuastoDiProva([&](const QString &) {
        ++istruzioni;
        return false;
    });
    const EsitoGenerazione pulita = EseguiGenerazione(db, opzioni());
    ImpostaGuastoDiProva({});
    ASSERT_EQ(pulita.salvati, 2) << pulita.registro.join(u'\n').toStdString();
    ASSERT_GT(istruzioni, 10);
    // Every statement, on both engines.
    int insiemi = 0;
    for (int n = 1; n <= istruzioni; ++n) {
        ++insiemi;
        SCOPED_TRACE(n);
        preparaInsieme(n);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const EsitoGenerazione guasta = EseguiGenerazione(db, opzioni());
        ImpostaGuastoDiProva({});
        EXPECT_EQ(guasta.salvati + guasta.saltati, 2);
        verificaInvarianti(db);
        const EsitoGenerazione ripetuta = EseguiGenerazione(db, opzioni());
        EXPECT_EQ(ripetuta.salvati, guasta.saltati) << ripetuta.registro.join(u'\n').toStdString();
        for (qint64 d = 3 * n + 1; d <= 3 * n + 3; ++d)
            EXPECT_EQ(marca(d), 1) << "DDT " << d;
        if (HasFailure())
            break;
    }
    EXPECT_EQ(verificaInvarianti(db), 3 * (insiemi + 1));
}

// The server refuses an invoice's ledger rows (a rule of the company's own on the table): their
// refusal, answered while the invoice's last statements are built, leaves that invoice unsaved
// with nothing of it written and its DDT unmarked, and the run goes on with the next one.
TEST_P(GenerazioneGuastiTest, RigheRifiutateDalServerLascianoLaFatturaNonSalvata)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "a rule of the server's own";
    preparaInsieme(0);
    esegui(QStringLiteral("CREATE FUNCTION corvella_prova_rifiuta() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF "
                          "NEW.\"codice articolo\" = ''ART2'' THEN RAISE EXCEPTION ''riga rifiutata''; END IF; "
                          "RETURN NEW; END'"));
    esegui(QStringLiteral("CREATE TRIGGER corvella_prova_rifiuta BEFORE INSERT ON \"Movimenti Magazzino\" FOR EACH "
                          "ROW EXECUTE FUNCTION corvella_prova_rifiuta()"));
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(e.salvati, 1);
    ASSERT_EQ(e.fallimenti.size(), 1) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.fallimenti.first(), QStringLiteral("Fattura n. 1: il salvataggio non è riuscito"));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Numero\" = 1")), 0);
    EXPECT_EQ(marca(1), 0);
    EXPECT_EQ(marca(2), 0);
    EXPECT_EQ(marca(3), 1);
    verificaInvarianti(db);
    esegui(QStringLiteral("DROP TRIGGER corvella_prova_rifiuta ON \"Movimenti Magazzino\""));
    const EsitoGenerazione ripetuta = EseguiGenerazione(db, opzioni());
    EXPECT_EQ(ripetuta.salvati, 1) << ripetuta.registro.join(u'\n').toStdString();
    EXPECT_EQ(verificaInvarianti(db), 3);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneGuastiTest);

} // namespace
