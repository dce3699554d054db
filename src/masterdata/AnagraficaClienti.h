#pragma once

#include "masterdata/AnagraficaSoggetto.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Customers [Anagrafica Clienti] and suppliers [Anagrafica Fornitori]: two tables of one
// layout keyed by "Codice Cliente" (six digits). The kind "F" picks the suppliers, any other
// the customers. Besides the row itself: the last code, the company's proposals for new rows,
// the checks before saving and the descriptions of the codes a row refers to.
class AnagraficaClienti : public AnagraficaSoggetto
{
public:
    explicit AnagraficaClienti(DatabaseAzienda &db, const QString &tipo = QStringLiteral("C"));

    static QString tabellaPer(const QString &tipo);
    // "F" or "C".
    QString tipo() const { return m_tipo; }
    void impostaTipo(const QString &tipo);

    // Six digits; empty when the text's number is 0 (empty, zeros, no digits).
    static QString formattaCodice(const QString &testo);
    // The first free code after the last one.
    QString primoCodiceLibero();

    // The month of an excluded-month field (1 to 12), 0 for none or a value out of range.
    static int meseValido(const QString &testo);
    static QString nomeMese(int mese);
    // The balance columns: opening, debits and credits of the period, then of the year.
    static const QStringList &colonneSaldi();

    // The company's proposals for a new row.
    struct Proposte
    {
        QString scaglione = QStringLiteral(" ");
        bool prezziDDT = false;
        bool scorporoIva = false;
        QString sottoconto;
    };
    Proposte leggiProposte();

    // Values the checks before saving look at, as the window holds them.
    struct Dati
    {
        QString codice, ragioneSociale, nazione, partitaIva, codiceFiscale;
        QString indirizzo, localita, cap, provincia;
        int tipoSoggettoFE = 0;
        QString codiceSDI, pec;
        QString pagamento, abi, cab, bancaAzienda, agenziaAzienda;
        QString subagente, scaglioneSubagente;
        QString listino;
        bool scorporoIva = false;
        QString valuta;
    };
    enum class Campo {
        Nessuno,
        Codice,
        RagioneSociale,
        Nazione,
        PartitaIva,
        CodiceFiscale,
        Indirizzo,
        Localita,
        Cap,
        Provincia,
        TipoSoggettoFE,
        CodiceSDI,
        PEC,
        Banca,
        BancaAzienda,
        Pagamento,
        ScaglioneSubagente,
        ScorporoIva,
        Valuta,
    };
    // The checks before saving, one message at a time; Nessuno when the row may be saved.
    Campo verificaObbligatori(const Dati &d, const QString &titolo);

    // The same VAT number or tax code already in this kind's table.
    bool esistePartitaIva(const QString &partitaIva);
    bool esisteCodiceFiscale(const QString &codiceFiscale);

    // BBAN and IBAN check from the bank coordinates; empty BBAN when they cannot be made.
    static QString calcolaBBAN(const QString &abi, const QString &cab, const QString &conto);

    static QStringList tipiSoggettoAllegati();
    static QStringList modalitaCorrispondenza();
    static QStringList tipiSoggettoFE();

private:
    QString m_tipo;
};
