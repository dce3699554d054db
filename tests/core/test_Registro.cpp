/*
 * Takes one key under the current user's root through its whole life: absent, written, read back,
 * listed, deleted. The fixture removes the parent key after each test, so both tests can use the
 * same name without seeing each other's values. The second test covers the refusals: a value type
 * that is not accepted and a write under the machine root.
 */
#include "core/Registro.h"

#include <gtest/gtest.h>

namespace {

const RadiceRegistro Utente = RadiceRegistro::UtenteCorrente;

class RegistroTest : public testing::Test
{
protected:
    ~RegistroTest() override { RegCancellaChiave(Utente, QStringLiteral("Prove Registro")); }
};

TEST_F(RegistroTest, ScriveLeggeElencaECancella)
{
    const QString chiave = QStringLiteral("Prove Registro\\Mail\\");
    EXPECT_FALSE(RegEsisteChiave(Utente, chiave));
    EXPECT_EQ(RegLeggiValoreDefault(Utente, chiave, QStringLiteral("Client"), QStringLiteral("nessuno")),
              QVariant(QStringLiteral("nessuno")));

    ASSERT_TRUE(RegScriviValore(Utente, chiave, QString(), QStringLiteral("Posta")));
    ASSERT_TRUE(RegScriviValore(Utente, chiave, QStringLiteral("Porta"), 465));
    // The explicit length 3 keeps the zero byte and what follows it; built from the bare literal,
    // the array would stop after one byte.
    ASSERT_TRUE(RegScriviValore(Utente, chiave, QStringLiteral("Dati"), QByteArray("\x01\x00\x02", 3)));
    // The same key answers to forward slashes and to a missing trailing separator.
    EXPECT_TRUE(RegEsisteChiave(Utente, QStringLiteral("Prove Registro/Mail")));
    EXPECT_EQ(RegLeggiValoreDefault(Utente, chiave, QString()).toString(), QStringLiteral("Posta"));
    EXPECT_EQ(RegLeggiValoreDefault(Utente, chiave, QStringLiteral("Porta")).toInt(), 465);
    EXPECT_EQ(RegLeggiValoreDefault(Utente, chiave, QStringLiteral("Dati")).toByteArray(),
              QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(RegElencoSottochiavi(Utente, QStringLiteral("Prove Registro")), QStringList{"Mail"});
    // The unnamed value written first counts too: default, Porta and Dati make 3.
    EXPECT_EQ(RegElencoValori(Utente, chiave).size(), 3);

    // The key is there, the value is not: the module's error, and the default.
    int errore = 0;
    EXPECT_EQ(RegLeggiValoreDefault(Utente, chiave, QStringLiteral("Manca"), 7, &errore), QVariant(7));
    EXPECT_EQ(errore, ErroreRegistro);

    EXPECT_TRUE(RegCancellaValore(Utente, chiave, QStringLiteral("Porta")));
    // Deleting a value that is already gone reports false, and the count stays at 2.
    EXPECT_FALSE(RegCancellaValore(Utente, chiave, QStringLiteral("Porta")));
    EXPECT_EQ(RegElencoValori(Utente, chiave).size(), 2);
    RegCancellaChiave(Utente, chiave);
    EXPECT_FALSE(RegEsisteChiave(Utente, chiave));
}

TEST_F(RegistroTest, TipiNonAmmessiEMacchinaInSolaLettura)
{
    int errore = 0;
    EXPECT_FALSE(RegScriviValore(Utente, QStringLiteral("Prove Registro"), QStringLiteral("x"), 1.5, &errore));
    EXPECT_EQ(errore, ErroreRegistro);
    EXPECT_FALSE(RegScriviValore(RadiceRegistro::Macchina,
                                 QStringLiteral("Prove Registro"),
                                 QStringLiteral("x"),
                                 QStringLiteral("y")));
    EXPECT_EQ(RegLeggiHKLM(QStringLiteral("SOFTWARE\\Clients\\Mail"), QString()), QString());
}

} // namespace
