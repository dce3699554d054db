#include "einvoice/CampiRichiestiPA.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

QString primoVuoto(const QList<CampoRichiesto> &regole, const QHash<QString, QString> &valori)
{
    const CampoRichiesto *r = PrimoCampoRichiestoVuoto(regole, [&valori](const QString &c) { return valori.value(c); });
    return r ? r->campo : QString();
}

// A contract with a description names one reference at least: the CIG is asked for only when
// no other reference is there; without a description the description is asked for.
TEST(CampiRichiestiPA, ContrattoConDescrizioneChiedeUnRiferimento)
{
    const QList<CampoRichiesto> regole = CampiRichiestiPA::contratti();
    const QHash<QString, QString> base{{QStringLiteral("txtCodice"), QStringLiteral("C1")},
                                       {QStringLiteral("txtDescrizione"), QStringLiteral("Fornitura")}};
    EXPECT_EQ(primoVuoto(regole, base), QStringLiteral("txtCIG"));
    for (const char *riferimento : {"txtNumeroDoc", "txtCommessa", "txtCUP", "txtCIG"}) {
        QHash<QString, QString> v = base;
        v.insert(QString::fromLatin1(riferimento), QStringLiteral("R"));
        EXPECT_EQ(primoVuoto(regole, v), QString()) << riferimento;
    }
    EXPECT_EQ(primoVuoto(regole, {{QStringLiteral("txtCodice"), QStringLiteral("C1")}}),
              QStringLiteral("txtDescrizione"));
    EXPECT_EQ(primoVuoto(regole, {}), QStringLiteral("txtCodice"));
}

} // namespace
