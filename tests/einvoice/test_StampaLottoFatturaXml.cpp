#include "einvoice/ProvaFatturaPA.h"

#include "core/Sessione.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmLogFattureXml.h"
#include "printing/InterfacciaStampa.h"

#include <QApplication>
#include <QDir>

// The batch print of the generated documents with the e-invoice destination.

namespace {

class DestinazioneXml final : public FinestreStampa
{
public:
    DestinazioneXml() { installaFinestreStampa(this); }
    ~DestinazioneXml() override { installaFinestreStampa(nullptr); }
    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        s.destinazione = 9;
        s.apriDocumento = false;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
};

class StampaLottoFatturaXml : public ProvaFatturaPA
{
protected:
    void SetUp() override
    {
        ProvaFatturaPA::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistraScrittoreFatturaPA();
        Sessione &s = Sessione::corrente();
        s.database().chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLogFattureXml *>(w))
                delete w;
        ImpostaGeneratoreFileXml({});
        Sessione::corrente().database().chiudi();
        ProvaFatturaPA::TearDown();
    }
};

// Each invoice of the batch is written as the single print writes it; one that fails its checks
// writes nothing, keeps the progressive free and is told in the batch's messages, while the batch
// goes on without a question; the log of the whole batch shows at the end.
TEST_P(StampaLottoFatturaXml, OgniFatturaScrittaQuellaErrataNelRegistro)
{
    iva(QStringLiteral("041"), 0); // rate 0 without a nature: the file is refused
    auto buona = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 3, 12.35)});
    auto errata = salvato(QStringLiteral("FATTURA"),
                          {riga(QStringLiteral("ART1"), 1, 10),
                           riga(QStringLiteral("ART2"), 1, 5, QStringLiteral("041"))});
    auto seconda = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART2"), 2, 7)});
    const qint64 numeroErrata = errata->testata().numero;
    buona.reset();
    errata.reset();
    seconda.reset();

    DestinazioneXml destinazione;
    frmDocumentiGenerati w;
    w.imposta(QStringLiteral("FATTURA"), {});
    QStringList registro;
    w.impostaRegistro([&registro](const QString &t) { registro << t; });
    w.CaricaTuttiDocumenti();
    ASSERT_EQ(w.righe().size(), 3);
    (void) w.Stampa_Automatica(false);

    EXPECT_EQ(QDir(CartellaUscitaSDI(db)).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("IT01234567890_00001.xml"), QStringLiteral("IT01234567890_00002.xml")}));
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 2);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"PA prog invio\" > 0")), 2);
    ASSERT_EQ(registro.size(), 1) << registro.join(u'\n').toStdString();
    EXPECT_TRUE(registro.first().startsWith(QStringLiteral("Fattura n. %1: sono stati riscontrati degli errori "
                                                           "bloccanti")
                                                .arg(numeroErrata)))
        << registro.first().toStdString();
    EXPECT_TRUE(registro.first().contains(QLatin1String("041"))) << registro.first().toStdString();
    for (const auto &v : avvisi.voci)
        EXPECT_FALSE(v.domanda) << v.testo.toStdString();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Attenzione durante la generazione delle fatture elettroniche sono "
                                               "stati riscontrati una serie di errori, si consiglia di correggerli e "
                                               "di rigenerarle.")));
    // One log for the batch: the refused invoice and the written ones are all in it.
    frmLogFattureXml *log = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmLogFattureXml *>(t); l && l->isVisible())
            log = l;
    ASSERT_TRUE(log);
    EXPECT_EQ(log->testo().count(QLatin1String("GENERAZIONE FILE XML FATTURA N.")), 3) << log->testo().toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaLottoFatturaXml);

} // namespace
