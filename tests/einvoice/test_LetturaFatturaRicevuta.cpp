#include "einvoice/LetturaFatturaRicevuta.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The agency's sample invoices lie beside its schemas, outside the program.
QString esempio(const QString &nome)
{
    return QDir(QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA")) + QStringLiteral("/../samples"))
        .absoluteFilePath(nome);
}

class LetturaRicevuta : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        opz.cartellaTemp = dir.filePath(QStringLiteral("Temp"));
    }
    QTemporaryDir dir;
    OpzioniLetturaFattura opz;
};

TEST_F(LetturaRicevuta, EsempiUfficialiOrdinariaESemplificata)
{
    FatturaRicevuta f;
    ASSERT_TRUE(QFileInfo::exists(esempio(QStringLiteral("IT01234567890_FPR03.xml"))))
        << "samples not found: CORVELLA_SCHEMI_FATTURAPA";

    auto e = LeggiFatturaRicevuta(esempio(QStringLiteral("IT01234567890_FPR03.xml")), f, opz);
    ASSERT_TRUE(e.ok()) << e.messaggio.toStdString();
    EXPECT_EQ(f.tipo, TipoFatturaRicevuta::Ordinaria);
    EXPECT_EQ(f.versione, QStringLiteral("FPR12"));
    EXPECT_FALSE(f.firmata);
    EXPECT_EQ(f.fileXml, f.fileRicevuto); // a plain UTF-8 file is read where it is
    EXPECT_EQ(f.cedente.idPaese, QStringLiteral("IT"));
    EXPECT_EQ(f.cedente.idCodice, QStringLiteral("01234567890"));
    EXPECT_EQ(f.cedente.denominazione, QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(f.cessionario.denominazione, QStringLiteral("BETA GAMMA"));
    ASSERT_EQ(f.corpi.size(), 2);
    const auto &c1 = f.corpi[0];
    EXPECT_EQ(c1.tipoDocumento, QStringLiteral("TD01"));
    EXPECT_EQ(c1.divisa, QStringLiteral("EUR"));
    EXPECT_EQ(c1.data, QStringLiteral("2014-12-18"));
    EXPECT_EQ(c1.numero, QStringLiteral("123"));
    ASSERT_EQ(c1.linee.size(), 2);
    EXPECT_EQ(c1.linee[1].numeroLinea, 2);
    EXPECT_EQ(c1.linee[1].descrizione, QStringLiteral("FORNITURE VARIE PER UFFICIO"));
    EXPECT_DOUBLE_EQ(c1.linee[1].quantita, 10.0);
    EXPECT_DOUBLE_EQ(c1.linee[1].prezzoUnitario, 2.0);
    EXPECT_EQ(c1.linee[1].prezzoTotale, Valuta::daIntero(20));
    EXPECT_DOUBLE_EQ(c1.linee[1].aliquotaIva, 22.0);
    ASSERT_EQ(c1.riepilogo.size(), 1);
    EXPECT_EQ(c1.riepilogo[0].imponibileImporto, Valuta::daIntero(27));
    EXPECT_EQ(c1.riepilogo[0].imposta, Valuta::daTesto(QStringLiteral("5.95")).value());
    ASSERT_NE(c1.primoDettaglioPagamento(), nullptr);
    EXPECT_EQ(c1.primoDettaglioPagamento()->modalitaPagamento, QStringLiteral("MP01"));
    EXPECT_EQ(c1.primoDettaglioPagamento()->importoPagamento, Valuta::daTesto(QStringLiteral("32.95")).value());
    EXPECT_EQ(f.corpi[1].numero, QStringLiteral("456"));
    ASSERT_EQ(f.corpi[1].linee.size(), 1);
    EXPECT_EQ(f.corpi[1].linee[0].prezzoTotale, Valuta::daIntero(2000));

    e = LeggiFatturaRicevuta(esempio(QStringLiteral("IT01234567890_FSM10.xml")), f, opz);
    ASSERT_TRUE(e.ok()) << e.messaggio.toStdString();
    EXPECT_EQ(f.tipo, TipoFatturaRicevuta::Semplificata);
    EXPECT_EQ(f.versione, QStringLiteral("FSM10"));
    EXPECT_EQ(f.cedente.denominazione, QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(f.cedente.comune, QStringLiteral("SASSARI"));
    EXPECT_EQ(f.cessionario.idCodice, QStringLiteral("09876543210"));
    EXPECT_EQ(f.cessionario.denominazione, QStringLiteral("BETA GAMMA"));
    ASSERT_EQ(f.corpi.size(), 1);
    EXPECT_EQ(f.corpi[0].tipoDocumento, QStringLiteral("TD07"));
    EXPECT_EQ(f.corpi[0].importoTotaleDocumento, Valuta());
    ASSERT_EQ(f.corpi[0].blocchi.size(), 1);
    EXPECT_EQ(f.corpi[0].blocchi[0].importo, Valuta::daIntero(25));
    EXPECT_DOUBLE_EQ(f.corpi[0].blocchi[0].aliquota, 22.0);
}

TEST(NumeriFatturaRicevuta, PuntoDecimaleEDate)
{
    struct Caso
    {
        const char *testo;
        double atteso;
    };
    for (const Caso &c :
         {Caso{"22.00", 22}, Caso{"-5.50", -5.5}, Caso{" 1.25 ", 1.25}, Caso{"", 0}, Caso{"1,5", 0}, Caso{"abc", 0}})
        EXPECT_DOUBLE_EQ(NumeroFatturaRicevuta(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
    EXPECT_EQ(DataFatturaRicevuta(QStringLiteral("2019-01-31")), QStringLiteral("31/01/2019"));
    EXPECT_EQ(DataFatturaRicevuta(QString()), QString());
}

} // namespace
