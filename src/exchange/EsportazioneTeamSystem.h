#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

class DatabaseAzienda;

// The invoices of a period as a Team System accounting file: one 7000-character record per
// invoice or credit note, each exported document marked processed.
namespace EsportazioneTeamSystem {

using Coppia = std::pair<QString, QString>; // code and description, or internal and accounting code

struct Impostazioni
{
    QString codiceDitta;
    Coppia causaleFattura, causaleNotaCredito, causaleFatturaIntra, causaleNotaCreditoIntra, causaleIncasso;
    QString contoCassa, ricaviStandard, ricaviAccessori;
    std::array<Coppia, 8> esenzioni; // internal zero-rate VAT code, exemption code
    std::array<Coppia, 5> sezionali; // internal series, VAT register
    bool cognomeNomePersoneFisiche = false;
};

// One VAT group of an invoice, as its record line takes it.
struct GruppoIva
{
    QString codice; // the first code of the group, three digits
    double aliquota = 0, imponibile = 0, iva = 0;
};

// What the record of one invoice reads.
struct DocumentoTS
{
    qint64 numero = 0;
    QString serie, tipoDocumento, ragioneSociale, indirizzo, cap, localita, provincia, codiceFiscale, partitaIva;
    QString telefono, fax, cognome, nome, libero10, codiceValuta;
    bool personaFisica = false;
    int area = 0; // 0 Italian, 1 EU, 2 outside the EU
    QDate data;
    double totaleDocumento = 0, acconto = 0;
    QList<GruppoIva> iva;                     // at most five
    QList<std::pair<QString, double>> ricavi; // account and net amount, the accessory line included
    bool notaCredito() const
    {
        return tipoDocumento.trimmed().compare(QStringLiteral("NOTA CREDITO"), Qt::CaseInsensitive) == 0;
    }
};

// The export's settings, company-wide in the settings store, with the file name.
Impostazioni LeggiImpostazioni(DatabaseAzienda &db, QString &nomeFile);
// Written in one transaction: all or none.
[[nodiscard]] bool ScriviImpostazioni(DatabaseAzienda &db, const Impostazioni &imp, const QString &nomeFile);

// The record of one invoice (7000 characters) as the file holds it, in Windows-1252; the
// warnings of its unmapped series or exemption codes go to `avvisi`. Nullopt when the invoice
// needs more revenue lines than the record holds.
std::optional<QByteArray> Record(const DocumentoTS &d, const Impostazioni &imp, QStringList &avvisi);

struct Esito
{
    int documenti = 0;   // written and marked
    bool errore = false; // a read, the file or the marking failed: nothing written, nothing marked
};

// The run: the documents dated da-a not yet processed (all with `rielabora`), their records
// written to `file` under a temporary name, each marked processed while it is still unmarked
// (or with `rielabora`), and the file renamed into place, all in one transaction. With nothing
// to export the file keeps what it held.
Esito Esporta(
    DatabaseAzienda &db, const QString &file, const QDate &da, const QDate &a, bool rielabora, const Impostazioni &imp);

} // namespace EsportazioneTeamSystem
