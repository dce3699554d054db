#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The bank file of electronic bank receipts: fixed records of 120 characters, a header, seven
// records per bill and a closing record, one file per bank list, in Windows-1252.

struct BancaRiba
{
    QString descrizione, codiceSia, abi, cab, riferimentoMittente, contoOrdinante, firmaAzienda, intendenza,
        numeroAutorizzazione;
    QDate dataAutorizzazione;
};

struct AziendaRiba
{
    QString ragioneSociale, indirizzo, citta, partitaIva;
};

struct EffettoRiba
{
    qint32 numero = 0;
    Valuta importo;
    QDate scadenza;
    QString codiceCliente, ragioneSociale, partitaIva, indirizzo, cap, localita, provincia, descrizioneBanca,
        descrizioneAgenzia, abi, cab;
    QString riferimento; // document number, and "/" with the series when there is one
    QDate dataDocumento;
    Valuta importoDocumento;
    QString cup, cig;
};

class FileRiba
{
public:
    // `euro`: the account currency is the euro (amounts in hundredths), else lire (whole
    // numbers); `ib`: the internet-banking header.
    FileRiba(bool euro, bool ib, const QDate &emissione, const BancaRiba &banca, const AziendaRiba &azienda);

    // A new file of the bank list `distinta`: counters and total from zero, the header written.
    void inizia(qint32 distinta = 0);
    // The support name of header and closing record: the bank's sender reference followed by
    // the list number, in 20 characters (the reference cut to leave the number whole), so that
    // two files of one day never share it.
    static QString nomeSupporto(const QString &riferimento, qint32 distinta);
    // The seven records of the next bill; false, with nothing added, when its amount cannot be
    // written (0 or below, or more digits than its field): errore() names the bill.
    bool aggiungi(const EffettoRiba &e);
    // The closing record; the file's records are then complete.
    void chiudi();

    const QStringList &record() const { return m_record; }
    int effetti() const { return m_effetti; }
    Valuta totale() const { return m_totale; }
    QString errore() const { return m_errore; }

    // The file's bytes: every record 120 characters in Windows-1252, each followed by CR LF
    // unless `senzaSeparatori`.
    QByteArray contenuto(bool senzaSeparatori) const;

    // "RIB" + the bank's ABI (its code when the ABI is blank) + "_" + the list "000" + ".TXT";
    // anything but letters and digits in the code becomes "_", so the name stays a plain name.
    static QString nomeFile(const QString &abi, const QString &codiceBanca, qint32 distinta);

    // Every record of the right length; false (errore() says which) otherwise.
    bool verifica();
    // Written beside and renamed into place once whole; false (errore() says why) when the
    // folder cannot take it.
    bool scrivi(const QString &cartella, const QString &nome, bool senzaSeparatori);

private:
    std::optional<QString> importo(Valuta v, int larghezza) const;
    QString inizioRecord(const char *tipo) const;

    bool m_euro;
    bool m_ib;
    QDate m_emissione;
    BancaRiba m_banca;
    AziendaRiba m_azienda;
    QStringList m_record;
    int m_effetti = 0;
    Valuta m_totale;
    QString m_errore;
    QString m_supporto;
};
