/*
 * Checks how a small form-filling script is turned into a list of instructions, and that the
 * sample script offered to users is written to the session's temporary folder. The table-driven
 * test compares type, name and value of each instruction in order.
 */
#include "core/Ambiente.h"
#include "core/ScriptWeb.h"
#include "core/TestoAnsi.h"
#include "support/FileProva.h"

#include <gtest/gtest.h>

namespace {

using Tipo = IstruzioneScriptWeb::Tipo;

struct Atteso
{
    Tipo tipo;
    QString nome;
    QString valore;
};

struct CasoScript
{
    const char *nome;
    QString script;
    QList<Atteso> istruzioni;
};

class ScriptWebAnalisi : public testing::TestWithParam<CasoScript>
{};

TEST_P(ScriptWebAnalisi, Istruzioni)
{
    // These values replace the placeholders <User>, <Password> and <PIN> in the scripts.
    const VariabiliScriptWeb v{QStringLiteral("mario"), QStringLiteral("segreta"), QStringLiteral("1234")};
    const QList<IstruzioneScriptWeb> r = AnalizzaScriptWeb(GetParam().script, v);
    // Stops the test on a size mismatch, since the loop indexes both lists.
    ASSERT_EQ(r.size(), GetParam().istruzioni.size());
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].tipo, GetParam().istruzioni[i].tipo) << i;
        EXPECT_EQ(r[i].nome, GetParam().istruzioni[i].nome) << i;
        EXPECT_EQ(r[i].valore, GetParam().istruzioni[i].valore) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi,
    ScriptWebAnalisi,
    testing::Values(
        CasoScript{"SoloRigheVuote", "  \r\n\r\n \r\n", {}},
        CasoScript{"Esempio",
                   "nome_utente.value=<User>\r\npassw.value=<Password>\r\nshow.click\r\n",
                   {{Tipo::Valore, "nome_utente", "mario"},
                    {Tipo::Valore, "passw", "segreta"},
                    {Tipo::Click, "show", ""}}},
        CasoScript{"Maiuscole",
                   "PIN.VALUE=<PIN>\r\nINVIA.CLICK\r\nSUBMIT\r\nSLEEP",
                   {{Tipo::Valore, "PIN", "1234"},
                    {Tipo::Click, "INVIA", ""},
                    {Tipo::Submit, "", ""},
                    {Tipo::Attendi, "", ""}}},
        CasoScript{"ValoreConPunto", "email.value=mario.rossi@esempio.it", {{Tipo::Valore, "email", "mario"}}},
        CasoScript{"RigheSconosciute", "campo.colore=rosso\r\nqualcosa\r\nok.click", {{Tipo::Click, "ok", ""}}}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(ScriptWeb, EsempioNellaCartellaTemp)
{
    CartellaProgramma p;
    QString file;
    ASSERT_TRUE(ScriviEsempioScriptWeb(&file));
    EXPECT_EQ(file, Ambiente::cartellaTempSessione() + QStringLiteral("/esempio di script compilazione automatica.txt"));
    // The same three lines as the "Esempio" case above, so the sample is known to parse.
    EXPECT_EQ(TestoAnsi::righe(leggiFile(file)),
              (QStringList{"nome_utente.value=<User>", "passw.value=<Password>", "show.click"}));
}

} // namespace
