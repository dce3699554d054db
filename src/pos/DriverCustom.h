#pragma once

#include "pos/ImpostazioniCassa.h"
#include "pos/ScontrinoCassa.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The Custom fiscal printer: one conversation per receipt (open the line, one numeric command
// string per row, discount, lottery code, payment and closing, close the line), every call and
// its answer written to Temp/TrasmissioneDatiCustom.Log. The printer is reached through a
// channel with the maker's five calls; in test mode no channel is used and every answer is 0.

class CanaleCustom
{
public:
    virtual ~CanaleCustom() = default;
    // Before the first call: the whole conversation as the log names the calls (a channel that
    // answers a receipt at once runs it here).
    virtual void prepara(const QStringList &chiamate) { (void) chiamate; }
    // Each returns a status (only the opening's is tested: not 0 is a failure) and an error code
    // through its last argument.
    virtual qint32 VbCEFOpen(qint32 porta, qint32 baud, int a, int b, int c, int d, qint32 &errore) = 0;
    virtual qint32 VbCEFOpenEth(const QString &indirizzo, qint32 porta, qint32 &errore) = 0;
    virtual qint32 VbCEFWrite(const QString &comando, qint32 &errore) = 0;
    // The answer into the 1001 bytes of the buffer.
    virtual qint32 VbCEFRead(QByteArray &buffer, qint32 &vRetA, qint32 &errore) = 0;
    virtual qint32 VbCEFClose(qint32 &errore) = 0;
};

// A printer that records every call and answers as scripted: an error code for the call of
// an index (from 0, the opening included), a refused opening, the bytes of every read.
class SimulatoreCustom final : public CanaleCustom
{
public:
    QStringList chiamate;
    QHash<int, qint32> errori;
    bool rifiutaApertura = false;
    QByteArray letti;

    qint32 VbCEFOpen(qint32 porta, qint32 baud, int a, int b, int c, int d, qint32 &errore) override;
    qint32 VbCEFOpenEth(const QString &indirizzo, qint32 porta, qint32 &errore) override;
    qint32 VbCEFWrite(const QString &comando, qint32 &errore) override;
    qint32 VbCEFRead(QByteArray &buffer, qint32 &vRetA, qint32 &errore) override;
    qint32 VbCEFClose(qint32 &errore) override;

private:
    qint32 errore(const QString &chiamata);
};

// The outside program that talks to a real printer ("/Custom/Programma"): run once per receipt,
// never through a shell, with the port kind, the port ("COM2", or address:port) and a file
// holding the calls in order (one a line, as the log names them); it prints one answer a line
// per call, the error code, for a read followed by the bytes read in decimal; anything but a
// number is an error. Its exit status is the opening's; a program that is not named or cannot
// be run fails the opening.
class PonteCustom final : public CanaleCustom
{
public:
    PonteCustom(const ImpostazioniCustom &impostazioni, const QString &fileChiamate);

    void prepara(const QStringList &chiamate) override;
    qint32 VbCEFOpen(qint32 porta, qint32 baud, int a, int b, int c, int d, qint32 &errore) override;
    qint32 VbCEFOpenEth(const QString &indirizzo, qint32 porta, qint32 &errore) override;
    qint32 VbCEFWrite(const QString &comando, qint32 &errore) override;
    qint32 VbCEFRead(QByteArray &buffer, qint32 &vRetA, qint32 &errore) override;
    qint32 VbCEFClose(qint32 &errore) override;

private:
    qint32 prossima(QByteArray *buffer = nullptr);
    ImpostazioniCustom m_impostazioni;
    QString m_file;
    qint32 m_stato = 1;
    QStringList m_risposte;
    int m_indice = 0;
};

// One call of the conversation: the text the log shows, the command string of a write, the
// warning shown before it (a rate no department has).
struct ChiamataCustom
{
    enum Tipo { Apri, ApriEth, Scrivi, Leggi, Chiudi };
    Tipo tipo = Scrivi;
    QString comando;
    QString avviso;
    qint32 porta = 0;
    QString indirizzo;
    QString testo() const;
};

// The calls of a receipt, in order.
QList<ChiamataCustom> ConversazioneCustom(const ImpostazioniCustom &s, const ScontrinoCassa &scontrino);

// The workstation's own log and calls file (under Temp/<workstation>/): two counter sales on
// two workstations sharing a program folder never hand a register the other's sale.
QString FileLogCustom();
QString FileChiamateCustom();
// The receipt sent: through `canale` (nullptr: the bridge program of the settings), or only
// logged in test mode and the log shown. A refused opening tells the Part's message; a write or
// read answered with an error names the command and asks whether the sale is to be saved.
EsitoRegistratore InviaScontrinoCustom(const ImpostazioniCustom &s,
                                       const ScontrinoCassa &scontrino,
                                       CanaleCustom *canale = nullptr);
// Tests put a simulated printer in place of the bridge program (nullptr restores it).
void ImpostaCanaleCustomDiProva(CanaleCustom *canale);
