#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class DocumentoStampa;
class SuperficieStampa;

// What the print object hands the destination window and reads back from it.
struct SceltaDestinazione
{
    QList<int> disabilitate; // option indices greyed out
    int copie = 1;
    QString stampante;
    QString porta;
    QString report;
    QString email;
    bool pec = false; // the recipient is a certified-mail address
    bool xmlVisibile = false;
    bool emailDiretto = false;
    bool comprimi = false;
    int clientPosta = 0;
    int priorita = 0;
    bool confermaLettura = false;
    int clientPostaPEC = 0;
    int prioritaPEC = 0;
    bool confermaLetturaPEC = false;
    bool apriDocumento = false;
    bool stampaMultidocumenti = false;

    int destinazione = 0; // 0-9, -1 printer tool, -2 page-setup tool
    QString fileName;
    QString fileNamePDF;
};

enum class TipoGestioneFile { Stampe, DocumentiPdf, FattureXml };

// The windows the print object opens. The engine never includes QtWidgets: the program
// installs the real windows (InterfacciaStampaQt); until then every call cancels.
class FinestreStampa
{
public:
    virtual ~FinestreStampa() = default;
    virtual void sceltaDestinazione(SceltaDestinazione &s) = 0;
    virtual void sceltaStampante(SuperficieStampa &s) = 0;
    virtual void impostaPagina(SuperficieStampa &s) = 0;
    // Shows the surface's document modally; finestra is the caller's window (or nullptr).
    virtual void anteprima(SuperficieStampa &s, QObject *finestra) = 0;
    // The same for a report run from a stored report layout (its own preview window).
    virtual void anteprimaReport(SuperficieStampa &s, QObject *finestra) { anteprima(s, finestra); }
    // Unloads the shared preview window (the print object is released).
    virtual void chiudiAnteprima() {}
    // The chosen file's full path, empty when the user chose nothing.
    virtual QString gestioneFile(TipoGestioneFile tipo, const QString &cartella, QObject *finestra) = 0;
    // Whether the named printer (empty: the system's default) can take a print at all.
    virtual bool stampanteInstallata(const QString &stampante) const
    {
        (void) stampante;
        return true;
    }
    // Pages da..a (from 1), copie times, on the named printer (empty: the system's default);
    // false when the print failed.
    virtual bool stampa(const DocumentoStampa &d, const QString &stampante, int da, int a, int copie)
    {
        (void) d, (void) stampante, (void) da, (void) a, (void) copie;
        return false;
    }
};

FinestreStampa &finestreStampa();
void installaFinestreStampa(FinestreStampa *f); // nullptr: back to the cancelling one

// A message with its attachments, as the print engine hands it to the mail path.
struct MessaggioEmail
{
    QString destinatario;
    QString oggetto;
    QString messaggio;
    QStringList allegati;
    bool pec = false;
    int clientPosta = 0;
    int priorita = 0;
    bool confermaLettura = false;
};

// The mail path: the program's mail composer when it is installed, otherwise the system's
// mail client through xdg-email.
class PostaStampa
{
public:
    virtual ~PostaStampa() = default;
    // Sends without showing anything.
    virtual void inviaDirettamente(const MessaggioEmail &m) = 0;
    // Shows the composer filled in, for the user to complete and send.
    virtual void componi(const MessaggioEmail &m) = 0;
    // True when the attachments have been read by the time the two calls above return, so that
    // a file made only for the message may be deleted then.
    virtual bool allegatiLettiAlRitorno() const { return true; }
};

PostaStampa &postaStampa();
void installaPostaStampa(PostaStampa *p); // nullptr: back to xdg-email
