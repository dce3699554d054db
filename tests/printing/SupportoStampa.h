#pragma once

#include "printing/FileStampa.h"
#include "printing/InterfacciaStampa.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"

#include <QList>
#include <QStringList>

#include <functional>

class clsVelograf;

// Destination windows answered from a script; every other window recorded.
class FinestreScriptate final : public FinestreStampa
{
public:
    // Each showing of the destination window takes the next answer (destination, file).
    std::function<void(SceltaDestinazione &)> risposta;
    QList<SceltaDestinazione> mostrate;
    int anteprime = 0;
    int anteprimeReport = 0;
    int stampanti = 0;
    int impostazioni = 0;
    QString fileScelto;
    QList<TipoGestioneFile> gestioni;
    QStringList cartelleGestione;

    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        mostrate.append(s);
        if (risposta)
            risposta(s);
    }
    bool installata = true;
    bool stampanteInstallata(const QString &) const override { return installata; }
    void sceltaStampante(SuperficieStampa &) override { ++stampanti; }
    void impostaPagina(SuperficieStampa &) override { ++impostazioni; }
    void anteprima(SuperficieStampa &, QObject *) override { ++anteprime; }
    void anteprimaReport(SuperficieStampa &, QObject *) override { ++anteprimeReport; }
    QString gestioneFile(TipoGestioneFile t, const QString &cartella, QObject *) override
    {
        gestioni.append(t);
        cartelleGestione.append(cartella);
        return fileScelto;
    }
};

// Records what reaches the mail path, with a copy of each attachment as it was then.
class PostaRegistrata final : public PostaStampa
{
public:
    struct Invio
    {
        MessaggioEmail messaggio;
        bool diretto;
        QList<QByteArray> contenuti;
    };
    QList<Invio> invii;
    // As the system's client: the attachments are read after the call returns.
    bool leggeDopo = false;
    void inviaDirettamente(const MessaggioEmail &m) override { registra(m, true); }
    void componi(const MessaggioEmail &m) override { registra(m, false); }
    bool allegatiLettiAlRitorno() const override { return !leggeDopo; }

private:
    void registra(const MessaggioEmail &m, bool diretto);
};

// A program folder, scripted messages, windows, mail and file opener for one test.
class StampaTest : public testing::Test
{
protected:
    StampaTest();
    ~StampaTest() override;

    QString percorso(const QString &nome) const { return cartella.percorso() + QLatin1Char('/') + nome; }

    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    FinestreScriptate finestre;
    PostaRegistrata posta;
    QStringList aperti;
    FileStampa::EsitoApertura esitoApertura = FileStampa::EsitoApertura::Aperto;
};

// The sample document: three pages in millimetres with texts, a box, a line, a circle and
// the logo picture on each page.
void disegnaDocumentoEsempio(clsVelograf &v, int pagine = 3);
QImage logoEsempio();

// Tools of poppler-utils and zip reading, for checking the files written.
QString esegui(const QString &programma, const QStringList &argomenti);
int paginePdf(const QString &pdf);
QString testoPdf(const QString &pdf);
int immaginiPdf(const QString &pdf);
QByteArray voceZip(const QString &zip, const QString &nome);
QStringList vociZip(const QString &zip);
