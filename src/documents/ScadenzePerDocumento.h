#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
class DocumentoVendita;

// The instalments of one document in [Scadenziario], as the document's due-dates window lists,
// generates and deletes them. Generating and deleting each run in one transaction.

// The register's key of a document: kind "CL" or "FO", counterpart, date, number, series.
struct ChiaveScadenzeDocumento
{
    QString tipo = QStringLiteral("CL");
    QString codice;
    QDate data;
    qint64 numero = 0;
    QString serie;
};

struct RigaScadenzaDocumento
{
    qint32 numero = 0; // "Numero Progressivo"
    QString tipoEffetto;
    QDate scadenza;
    Valuta importo, pagato;
    QString valuta;
    Valuta importoDocumento;
    bool distinta = false, emesso = false;
};

// What the header holds and the generator takes. Amounts as shown: a credit note's negated.
struct TestataScadenzeDocumento
{
    QString tipoCliFor = QStringLiteral("CL"); // "CL" or "FO"
    QString codice, ragioneSociale, partitaIva;
    QDate data;
    qint64 numero = 0;
    QString serie;
    std::optional<Valuta> totale; // nullopt: the field is empty
    QString valuta, descrizioneValuta;
    double cambio = 1;
    int decimali = 2;
    QString banca, descrizioneBanca, agenzia, descrizioneAgenzia;
    QString pagamento, descrizionePagamento;
    Valuta iva, spese, acconto, acconto2, omaggi, splitPayment;
    Valuta ritenuta1, ritenuta2, abbuono; // not shown, passed to the generator
    QDate dataDiversa;

    ChiaveScadenzeDocumento chiave() const { return {tipoCliFor, codice, data, numero, serie}; }
};

// The header of the document open in the document window; a credit note's amounts negated.
TestataScadenzeDocumento TestataScadenzeDaDocumento(DatabaseAzienda &db, const DocumentoVendita &doc);
// Name, VAT number, bank, agency and payment terms of the counterpart, with their descriptions;
// false when it is not in its registry.
bool LeggiControparteScadenze(DatabaseAzienda &db, TestataScadenzeDocumento &t);
// The descriptions of the bank, agency, payment terms and currency (and the currency's
// decimals) for the codes the header holds.
void LeggiDescrizioniScadenze(DatabaseAzienda &db, TestataScadenzeDocumento &t);

// The document's rows in the order of the register's document key; false after an error.
bool CaricaScadenze(DatabaseAzienda &db, const ChiaveScadenzeDocumento &chiave, QList<RigaScadenzaDocumento> &righe);

// In a bank list, partly or wholly paid, or issued.
bool ScadenzaElaborata(const RigaScadenzaDocumento &r);
bool ScadenzaElaborata(DatabaseAzienda &db, qint32 numero);

enum class EsitoEliminazioneScadenze { Eliminate, Elaborate, Errore };
// Deletes the instalments in one transaction; none when any of them has been processed in the
// meantime (read inside the transaction).
EsitoEliminazioneScadenze EliminaScadenze(DatabaseAzienda &db, const QList<qint32> &numeri);

// The first missing value before a generation: its message and the field to select ("codice",
// "data", "numero", "pagamento", "totale", "iva"); an empty message when all is there.
struct CampoMancante
{
    QString messaggio;
    QString campo;
};
CampoMancante VerificaCampiObbligatoriScadenze(const TestataScadenzeDocumento &t);

// The register's rows of the document through the due-date generator, in one transaction that
// first finds the register empty for the document (another workstation may have posted it).
// False, with the message shown, after a failure or when rows are there already.
[[nodiscard]] bool GeneraScadenzeTestata(DatabaseAzienda &db, const TestataScadenzeDocumento &t, qint32 token);

struct TotaliScadenze
{
    Valuta scadenze, pagato;
};
// Each row's amounts divided by the rate (0 counts as 1), rounded, then added.
TotaliScadenze CalcolaTotaliScadenze(const QList<RigaScadenzaDocumento> &righe, double cambio);

inline constexpr const char *MessaggioScadenzeNonVuote
    = "Impossibile generare le scadenze: la tabella scadenze non è vuota.";
