#pragma once

#include "einvoice/LetturaFatturaRicevuta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// What the import window gathers: where the movement goes and the defaults of the suppliers and
// items the import creates.
struct OpzioniImportMagazzino
{
    QString deposito;
    QString causaleFatture;
    QString causaleNoteCredito;
    QString codicePagamento;
    QString listino;
    QString sottoconto;
    QString codiceIvaStandard;
    QString contropartitaCosti;
    QString contropartitaRicavi;
    bool suInventario = false;
    bool suSchede = false;
    QString codiceNazione; // of a new supplier when the file gives no country code
    qint32 hWnd = 0;       // the window stamp of every record written
};

struct EsitoImportMagazzino
{
    bool riuscito = false;      // every body of the file became its movement
    qint32 numeroMovimento = 0; // the last movement written
    QList<qint32> movimenti;    // one per body written, in file order
    QStringList registro;       // the log lines, in the order they arose
};

// The bank data a new supplier takes from the invoice's first payment detail.
struct DatiBancariFornitore
{
    QString banca;
    QString agenzia;
    QString prefissoIban;
    QString bban;
    QString conto;
};

// Received invoices into warehouse load movements: one movement per invoice body. Each body is
// written in one transaction (bank records, supplier, items, additional codes, rows and stock
// progressives), with the movement number and a new supplier code taken inside it under the
// import lock; any failure writes nothing of that body and the log says why. The questions
// (another addressee, a movement already there) are asked before the transaction opens.
class ImportFattureMagazzino
{
public:
    ImportFattureMagazzino(DatabaseAzienda &db, OpzioniImportMagazzino opzioni);

    // Ordinary and simplified invoices; false when any body stopped or failed (the log says why).
    [[nodiscard]] bool ImportFatturaPAPRMagazzino(const FatturaRicevuta &fattura, EsitoImportMagazzino &esito);
    [[nodiscard]] bool ImportFatturaPRSMagazzino(const FatturaRicevuta &fattura, EsitoImportMagazzino &esito);

    // The invoice number split into its number and series parts (both texts).
    static void SeparaNumeroSerie(const QString &testo, QString &numero, QString &serie);
    static bool IsNotaCreditoFE(const QString &tipoDocumento);

    // The internal VAT code of a rate and nature: the settings first, then [Codici Iva] by code
    // order; empty when none. The nature may come back cut to two characters.
    QString GetCodiceIvaImport(double aliquota, QString &natura);
    QString GetCodiceIvaDaImpostazioni(double aliquota, QString &natura);

    QString GetFornitoreDaPartitaIva(const QString &partitaIva, const QString &paese);
    QString GetFornitoreDaCodiceFiscale(const QString &codiceFiscale, const QString &paese);
    QString GetMassimoCodiceFornitore();
    QString GetCodiceNazioneDaISO(const QString &paese);

    // Finds or writes the supplier's bank and agency in [Banche Clienti]; ABI and CAB come back
    // formatted. False only on a database error.
    [[nodiscard]] bool PreparaDatiBancari(const QString &paese,
                                          QString &abi,
                                          QString &cab,
                                          const QString &bic,
                                          const QString &iban,
                                          const QString &nomeBanca,
                                          DatiBancariFornitore &dati);

private:
    bool importa(const FatturaRicevuta &fattura, bool semplificata, EsitoImportMagazzino &esito);
    bool importaCorpo(const FatturaRicevuta &fattura,
                      const CorpoFatturaRicevuta &corpo,
                      bool semplificata,
                      EsitoImportMagazzino &esito);

    DatabaseAzienda &m_db;
    OpzioniImportMagazzino m_opzioni;
};

// Writes the log lines into the file, replacing it; false when it cannot be written.
[[nodiscard]] bool ScriviLogImport(const QString &percorso, const QStringList &righe);
