#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class IstruzioneRicerca;

// The lookup library's one public class: an F4 method per archive. Each searches the company
// database given by its connection settings, shows the matches in the modal result window and
// returns the key of the chosen record, or "" when none was chosen. The program keeps one
// instance for as long as it runs; the instance keeps its connection open between lookups.
class Q_DECL_EXPORT clsRicerca
{
public:
    clsRicerca();
    ~clsRicerca();
    clsRicerca(const clsRicerca &) = delete;
    clsRicerca &operator=(const clsRicerca &) = delete;

    using Db = ParametriConnessione;

    QString F4Pagamenti(const QString &Codice_Pagamento, const Db &NomeDBase, const QString &TipoArch = {});
    // CodiceSottoconto receives the dotted form of a code typed as digits.
    QString F4PianoDeiConti(QString &CodiceSottoconto, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Contropartite(const QString &Codice_Sottoconto, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4GruppiCliFor(const QString &Codice_Gruppo, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Contratti(const QString &Codice_Contratto, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Linee(const QString &Codice_linea, const Db &NomeDBase, const QString &TipoArch = {});
    double GetCambio(const QString &StringaIn, const QVariant &DaValuta = {}, const QVariant &AValuta = {});
    // conFiltri given (not null): the filter window comes first; set to true when the user
    // asks for the filters again from the result window.
    QString F4CliFor(const QString &StringaIn,
                     const Db &NomeDBase,
                     const QString &TipoArchivio,
                     bool *conFiltri = nullptr);
    QString F4CauMag(const QString &Codice_Causale, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4CodIva(const QString &Codice_Iva, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Destinazioni(const QString &Codice_Anagrafico,
                           const Db &NomeDBase,
                           const QString &TipoArchivio,
                           QString &StringaIniziale);
    QString F4Sedi(const QString &Codice_Anagrafico,
                   const Db &NomeDBase,
                   const QString &TipoArchivio,
                   QString &StringaIniziale);
    QString F4SediDestinazioni(const QString &Codice_Anagrafico,
                               const Db &NomeDBase,
                               const QString &TipoArchivio,
                               const QString &StringaIniziale);
    QString F4Listini(const QString &Numero_Listino, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Valute(const QString &Codice_Valuta, const Db &NomeDBase, const QString &TipoArch = {});
    // Key: group padded to two characters, a blank, subgroup.
    QString F4Gruppi(const QString &Codice_Gruppo, const Db &NomeDBase, const QString &TipoArch = {});
    // Key: zone padded to two characters, a blank, subzone.
    QString F4Zone(const QString &Codice_Zona, const Db &NomeDBase, const QString &TipoArch = {});
    // "A" the company's banks, otherwise the counterparts'. Key: bank padded to five, a blank,
    // agency.
    QString F4Banche(const QString &Codice_Banca, const Db &NomeDBase, const QString &TipoArchivio);
    QString F4Lavorazioni(const QString &Codice_Scheda, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Nazioni(const QString &Codice_Nazione, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Spedizioni(const QString &Codice, const Db &NomeDBase, const QString &TipoArchivio);
    QString F4Articoli(const QString &Codice_Articolo, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Diba(const QString &StringaIn, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4Centri(const QString &Codice, const Db &NomeDBase, const QString &TipoArchivio);
    QString F4NoteAggiuntive(const QString &Codice, const Db &NomeDBase, const QString &TipoArch = {});
    QString MakeSqlCondizione(const QStringList &arr_Condizioni);
    // Shows the result window for a statement; returns the text of the chosen row's column
    // ColonnaCodice (counted from 1, 0 = first), "" or "Riattiva filtri". LarghezzaForm in
    // twips, 0 for the design width.
    QString Show_Form_Lookup(const Db &NomeDatabase,
                             const QString &TitoloLookup,
                             const IstruzioneRicerca &SqlStm,
                             int ColonnaCodice = 0,
                             int LarghezzaForm = 0,
                             bool PulsanteFiltri = false,
                             int ColonnaSort1 = 0,
                             int ColonnaSort2 = 0);
    QString F4Depositi(const QString &Codice_Deposito, const Db &NomeDBase);
    QString F4Lotti(const QString &Codice_Articolo,
                    const QString &Lotto,
                    const Db &NomeDBase,
                    const QString &TipoArch = {});
    QString F4CausaliContabili(const QString &Codice, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4CausaliContabiliColl(const QString &Codice, const Db &NomeDBase, const QString &TipoArch = {});
    QString F4DistinteEffetti(const QString &Numero_Distinta, const Db &NomeDBase);
    QString GetRiferimentoStandard(const QString &Codice, const QString &Default = {});
    bool SetRiferimentoStandard(const QString &Codice, const QString &Valore);
    bool DBConnetti(const Db &NomeDB);
    bool DBDisconnetti();
    QString F4Lingue(const QString &Cod, const Db &NomeDBase);
    QString F4StruttureCodici(const QString &Cod, const Db &NomeDBase);
    QString F4Vettori(const QString &StringaIn, const Db &NomeDBase);
    QString F4PAContratti(const QString &Codice, const Db &NomeDBase);
    // A place of [Localita]: its ID as text. The filter window comes first when conFiltri is
    // given and true; asking for the filters from the result window sets it to true.
    QString F4Località(const QString &StringaIn, const Db &NomeDBase, bool *conFiltri = nullptr);
    // An office of the public administration ([PA UO]): its code. The filter window comes
    // first when conFiltri is given and true, preset with the code; asking for the filters
    // from the result window sets it to true, and the code confirmed presets the next showing.
    QString F4PAUO(const QString &Codice, const Db &NomeDBase, bool *conFiltri = nullptr);

    // A document header of a kind ("D", "O", "I", "P", anything else invoices and credit notes),
    // always through the document filter window; StringaIn is not used. Nothing chosen: an
    // empty key (scelto() false).
    DocumentoScelto F4DocVe(const QString &StringaIn, const Db &NomeDBase, const QString &TipoArchivio);

    // A row of the stock ledger, always through the movement filter window (StringaIn,
    // TipoArchivio and conFiltri are not used): its movement number as text, "" for none.
    QString F4MovimentiMagazzino(const QString &StringaIn,
                                 const Db &NomeDBase,
                                 const QString &TipoArchivio = {},
                                 bool *conFiltri = nullptr);
    // A production order, always through its filter window (StringaIn, TipoArchivio and
    // conFiltri are not used): the order number as text, "" for none.
    QString F4ODP(const QString &StringaIn,
                  const Db &NomeDBase,
                  const QString &TipoArchivio = {},
                  bool *conFiltri = nullptr);
    // A periodic contract through its filter window, shown once with StringaIn as the contract
    // code: the code padded with blanks to ten characters, then the customer code; "" for none.
    QString F4ContrattiPeriodici(const QString &StringaIn, const Db &NomeDBase, const QString &TipoArch = {});
    // The description of a code in one of the program's tables, "" when not found (the filter
    // windows show it beside the code).
    QString Descrizione(const Db &NomeDBase,
                        const QString &Tabella,
                        const QString &ColonnaCodice,
                        const QString &ColonnaDescrizione,
                        const QString &Codice);

    // Releases the connection kept between lookups (the company is being closed).
    void ChiudiArchivio();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
