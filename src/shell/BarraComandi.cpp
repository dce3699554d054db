/*
 * Parses an embedded text table into bands of tools and answers lookups on the result. The first
 * call of bande() runs leggi() once and keeps the list in a static; banda(), iconaDi() and outside
 * callers all work on that same unchanging list, so pointers and references into it stay good
 * while the program runs. The parser reads the text in order and carries two things from line to
 * line, the band opened last and a pending separator, so a tool belongs to the nearest band header
 * above it. The two predicates at the end keep no state.
 */
#include "shell/BarraComandi.h"

#include <QHash>
#include <QStringList>

namespace BarraComandi {

namespace {

// One band per "[name|caption|kind]" line, then one tool per line:
//   name|caption|description|icon|extra|shortcut
// extra: ">band" (opens that drop-down), "etichetta" (a label), "lista" (the open windows).
// A "-" line puts a separator before the next tool.
const char *const Definizione = R"(
[tlbStandard|Standard|toolbar]
mnuGestioneAziende|Aziende|Gestione aziende|go-home-symbolic
mnuGestioneUtenti|Utenti|Gestione utenti/password|system-users-symbolic
mnuGestioneCopie|Copie|Gestione copie|drive-harddisk-symbolic
-
mnuGestioneStampe|Stampe|Gestione stampe su disco|printer-symbolic
mnuGestionePDF|PDF|Gestione file PDF generati|x-office-document-symbolic
mnuGestioneXML|Fatture XML|Gestione fatture elettroniche XML|text-x-generic-symbolic||Ctrl+Alt+X
-
mnuNorvatel|Norvatel|Avvio software di comunicazione con il Sistema di Interscambio (SdI)|network-server-symbolic||Ctrl+Alt+N
-
mnuInviaMessaggio|Gestione email||mail-message-new-symbolic
-
mnuP1|P1
mnuP2|P2
mnuP3|P3
mnuP4|P4
mnuP5|P5
mnuP6|P6
mnuP7|P7
mnuP8|P8
mnuP9|P9
mnuP10|P10

[popArchivi|Archivi|menu]
mnuAzienda|Azienda ...|||>popAzienda
-
mnuClienti|&Clienti
mnuFornitori|&Fornitori
mnuAnagraficheComuni|Altre anagrafiche
mnuAgenti|Agenti
mnuGruppiClienti|Gruppi clienti/fornitori
-
mnuDatiDDT|Dati per D.d.T.
mnuDestinazioni|Destinazioni documenti
-
mnuBancheClienti|Banche clienti/fornitori
mnuZone|Zone
mnuNazioni|Nazioni
mnuValute|Valute
mnuCambi|Cambi
mnuPagamenti|Pagamenti
mnuCodiciIva|Codici IVA
mnuNoteAggiuntive|Note aggiuntive
mnuLingue|Lingue
-
mnuContrattiPeriodici|Contratti periodici
-
mnuContropartite|Contropartite
mnuCausaliContabili|Causali contabili
-
mnuPA|Pubbliche amministrazioni|||>popPA

[mnuMenu|Barra dei menu|barramenu]
mnuArchivi|&Archivi|||>popArchivi
mnuOrdini|&Ordini|||>popOrdini
mnuMagazzino|&Magazzino|||>popMagazzino
mnuVendite|&Vendite|||>popVendite
mnuDistinteBasi|&Distinte basi|||>popDistinteBasi
mnuStatistiche|Statistiche|||>popStatistiche
mnuServizi|&Servizi|||>popServizi
mnuFinestre|&Finestre|||>popFinestre
mnuHelp|&?|||>popHelp

[popMagazzino|Magazzino|menu]
mnuDepositi|Depositi
mnuCausaliMagazzino|Causali di magazzino
-
mnuGruppiMerceologici|Gruppi mercelogici
mnuStrutturaCodici|Strutture codici articolo
mnuAnagraficaArticoli|Anagrafica articoli
mnuLineeProdotti|Linee prodotti
mnuCodiciAggiuntivi|Codici aggiuntivi
mnuAnagraficaLotti|Anagrafica lotti
-
mnuListini|Listini|||>popListini
mnuUltimiPrezzi|Ultimi prezzi
mnuGestioneContratti|Gestione contratti
-
mnuEsistenze|Esistenze articolo
mnuContabileArticoli|Contabile articoli
mnuTabellaScorte|Tabella scorte LIFO/FIFO
-
mnuMovimentiMagazzino|Movimenti magazzino
mnuVisualizzaMovimenti|Visualizza movimenti
mnuStampaMovimenti|Stampa movimenti
mnuSchedeArticoli|Schede articoli
mnuSchedeLotti|Schede lotti
mnuInventario|Inventario
mnuChiusuraMagazzino|Chiusura contabile magazzino
-
mnuStampeMagazzino|Stampe magazzino|||>popStampeMagazzino
-
mnuUtilitàMagazzino|Utilità magazzino|||>popUtilitàMagazzino

[popListini|Listini|menu]
mnuAnagraficaListini|Anagrafica listini
mnuPrezziListino|Prezzi di listino
-
mnuGenerazioneListini|Generazione listini
mnuVariazioneListini|Variazione listini
mnuAzzeramentoListini|Azzeramento listini
-
mnuStampaListini|Stampa listini

[popUtilitàMagazzino|Utilità magazzino|menu]
mnuImportaPrezziMetel|Importa articoli e prezzi formato METEL vers. 1
mnuImportaMetel2|Importa articoli e prezzi formato METEL vers. 2
mnuImportaMetel20|Importa articoli e prezzi formato METEL vers. 20
mnuImportaMetel21|Importa articoli e prezzi formato METEL vers. 21
mnuImportaLostrana|Importa articoli e prezzi librerie (formato Lostrana)
mnuImportaRema|Importa articoli e prezzi (formato REMA)
-
mnuRicostruzioneMagazzino|Ricostruzione magazzino
mnuAzzeramentoMagazzino|Azzeramento magazzino

[popOrdini|Ordini|menu]
mnuCausaliEvasione|Causali di evasione
-
mnuPreventivi|Preventivi
mnuImpegniDaPreventivi|Impegni da preventivi
-
mnuOrdini|Ordine a fornitore
mnuImpegni|Impegno da cliente
-
mnuOrdiniDaImpegni|Ordini da impegni
-
mnuCaricoDaOrdine|Carico da ordine
mnuScaricoDaImpegno|Scarico da impegno
mnuDdtImpegno|DDT da impegni
mnuFatturaDaImpegno|Fattura da impegni
-
mnuSituazioneOrdiniImpegni|Situazione ordini/impegni
mnuVariazioneLotti|Variazione lotti di evasione
-
mnuStampeOrdini|Stampe ordini ...|||>popStampeOrdini
-
mnuUtilitàOrdini|Utilità ordini|||>popUtilitàOrdini

[popUtilitàOrdini|Utilità ordini|menu]
mnuImportImpegni|Import ordini/impegni
mnuAzzeramentoOrdini|Azzeramento ordini/impegni

[popStampeOrdini|Stempe ordini|menu]
mnuOrdiniPerCliFor|Ordini per cliente/fornitore
mnuOrdiniPerData|Ordini per data
mnuOrdiniPerArticolo|Ordini per articolo
mnuPortafoglioOrdini|Portafoglio ordini

[popStampeMagazzino|Stampe magazzino ...|menu]
mnuInvenduto|Invenduto
mnuSottoSopraScorta|Sotto/sopra scorta
mnuOrdinatoImpegnato|Ordinato/impegnato
mnuStampaGiacenze|Stampa giacenze
-
mnuEtichetteArticoli|Stampa etichette

[popVendite|Vendite|menu]
mnuDDT|Documenti di trasporto
mnuFatture|Fatture immediate
mnuFattureAccompagnatorie|Fatture accompagnatorie
mnuNoteCredito|Note di credito
mnuFattureDifferite|Fatture differite
-
mnuScadenzario|Scadenzario
mnuStampaScadenze|Stampa scadenze
mnuEstrattoConto|Estratto conto
mnuRischioCliente|Rischio cliente
-
mnuDistintaEffetti|Distinta effetti
mnuEmissioneEffetti|Emissione effetti
-
mnuProvvigioni|Provvigioni
mnuStampaProvvigioni|Stampa provvigioni
-
mnuStampeVendite|Stampe vendite ...|||>popStampeVendite
-
mnuExportContabilità|Export dati per contabilità
mnuUtilitàVendite|Utilità vendite|||>popUtilitàVendite

[popStampeVendite|Stampe vendite|menu]
mnuBrogliaccio|Brogliaccio

[popUtilitàVendite|Utilità vendite|menu]
mnuImpExpDocumenti|Import/Export documenti di vendita
mnuExportFilconad|Export fatture formato Filconad
mnuExportFattureTS|Export fatture formato TS
-
mnuAzzeramentoVendite|Azzeramento vendite
mnuManipolazioneDocumenti|Manipolazione documenti

[popStatistiche|Statistiche|menu]
mnuStampaStatistiche|Stampa statistiche
mnuGraduatoriaClienti|Graduatoria clienti
mnuFatturatoClienti|Fatturato clienti
mnuFatturatoAzienda|Fatturato azienda

[popDistinteBasi|Distinte basi|menu]
mnuCentriLavoro|Centri di lavoro
mnuSchedeLavorazione|Schede di lavorazione
mnuDistinteBasi|Distinte basi
mnuManipolazioneDiba|Manipolazione distinte basi
-
mnuEsplosioneScalare|Esplosione scalare
mnuValorizzazione|Valorizzazione
mnuStampaValorizzata|Stampa valorizzata
mnuGeneraListiniDiba|Generazione listini da distinte basi
-
mnuGeneraODP|Genera ordini di produzione
mnuODP|Ordini di produzione
-
mnuCaricoDaProduzione|Carico da produzione
mnuFabbisognoPrelievo|Fabbisogno/prelievo
-
mnuUtilitàDistinteBasi|Utilità distinte basi|||>popUtilitàDistinteBasi

[popUtilitàDistinteBasi|Utilità distinte basi|menu]
mnuImplosione|Implosione diba
mnuCopiaDistinta|Copia distinta base
mnuSostituzioneComponenti|Sostituzione componenti
mnuConfrontoDiba|Confronto distinte basi

[popServizi|Servizi|menu]
mnuGestioneStampe|Gestione stampe
mnuGestionePDF|Gestione documenti PDF
mnuInviaMessaggio|Gestione email
-
mnuGestioneAziende|Gestione aziende
mnuGestioneCopie|Gestione copie
mnuGestioneUtenti|Gestione utenti
-
mnuParametriGenerali|Parametri generali||preferences-system-symbolic
mnuParametriStampa|Parametri per stampe a caratteri||document-page-setup-symbolic
mnuParametriPulsanti|Parametri per pulsanti personalizzati
mnuParametriFE|Parametri per fatture elettroniche
mnuParametriFECodiciStandard|Parametri per fatture elettroniche - Codici standard
-
mnuParametriVenditaBanco|Parametri generali vendita al banco
mnuImpostaRCassa|Impostazione registratori di cassa
mnuGestioneLettoriBarcode|Impostazione lettori Barcode
mnuStampeParametriche|Gestione stampe parametriche
-
mnuManutenzioneArchivi|Manutenzione archivi||applications-system-symbolic
mnuSql|Esecuzione istruzioni SQL||utilities-terminal-symbolic
-
mnuDownloadAggiornamenti|Download aggiornamenti||folder-download-symbolic
mnuDownloadNorvatel|Download Norvatel (ultima versione disponibile)

[popFinestre|Finestre|menu]
mnuDisponiOrizzontalmente|Disponi orizzontalmente||view-dual-symbolic
mnuDisponiVerticalmente|Disponi verticalmente||view-paged-symbolic
mnuSovrapposte|Sovrapposte||view-restore-symbolic
mnuListaFinestre|Finestre aperte|||lista

[popHelp|Help|menu]
mnuSommario|Manuale Corvella||help-contents-symbolic
mnuPannelloControllo|Pannello di controllo
mnuInformazioni|Informazioni ...||help-about-symbolic

[staBarraStato|Band20|stato]
lblMessaggi||||etichetta
lblFiller||||etichetta
lblData||||etichetta
lblAzienda||||etichetta
lblCaps|BLOC MAIUS|||etichetta
lblNum|BLOC NUM|||etichetta

[tlbAvvioVeloce|Avvio veloce|toolbar]
lblAvvioVeloce|Avvio veloce|||etichetta
mnuClienti|Anagrafica Clienti||avatar-default-symbolic
mnuFornitori|Anagrafica fornitori||x-office-address-book-symbolic
mnuGruppiClienti|Categorie clienti/fornitori||view-grid-symbolic
mnuBancheClienti|Banche clienti/fornitori||auth-smartcard-symbolic
mnuPagamenti|Pagamenti||accessories-calculator-symbolic
-
mnuAnagraficaArticoli|Anagrafica articoli||package-x-generic-symbolic
mnuCodiciAggiuntivi|Codici Aggiuntivi||view-list-bullet-symbolic
mnuPrezziListino|Prezzi di listino||x-office-spreadsheet-symbolic
mnuDistinteBasi|Distinte basi||applications-engineering-symbolic
-
mnuPreventivi|Preventivi||document-edit-symbolic
mnuOrdini|Ordini a fornitori||document-send-symbolic
mnuImpegni|Impegni da clienti||x-office-calendar-symbolic
-
mnuVisualizzaMovimenti|Visualizza movimenti||system-search-symbolic
mnuMovimentiMagazzino|Movimenti di magazzino||view-continuous-symbolic
mnuDDT|Documenti di trasporto||send-to-symbolic
mnuFatture|Fatture immediate||emblem-documents-symbolic
mnuFattureAccompagnatorie|Fatture accompagnatorie||document-print-symbolic

[popAzienda|Azienda|menu]
mnuTabellaAzienda|Anagrafica azienda
mnuParametriAzienda|Parametri azienda||preferences-other-symbolic
mnuProgressiviNumerazione|Progressivi numerazione
mnuBancheAzienda|Banche azienda
mnuLogoAzienda|Logo azienda||image-x-generic-symbolic
-
mnuImportiFissi|Tabella importi fissi

[popPA|Pubbliche amministrazioni|menu]
mnuPAUO|Anagrafica pubbliche amministrazioni
mnuPAContratti|Contratti pubblica amministrazione
)";

// "menu" is not compared here: it falls through to the last return, as would a missing or
// misspelled kind. A new kind therefore needs its own test, or its bands turn into drop-down
// menus.
TipoBanda tipoBanda(const QString &t)
{
    if (t == QLatin1String("toolbar"))
        return TipoBanda::Toolbar;
    if (t == QLatin1String("barramenu"))
        return TipoBanda::BarraMenu;
    if (t == QLatin1String("stato"))
        return TipoBanda::Stato;
    return TipoBanda::Menu;
}

// One pass over the table. A tool line goes to risultato.last(), so the text must open with a band
// header: a tool line before the first header would call last() on an empty list, which Qt does
// not allow.
QList<Banda> leggi()
{
    QList<Banda> risultato;
    // Set by a "-" line and used up by the next tool or band header, whichever comes first.
    bool separatore = false;
    // The names hold accented letters ("mnuUtilitàMagazzino"), and these names are keys, so the
    // bytes must be decoded as UTF-8 for the lookups to match. The raw string begins with a line
    // break, which gives an empty first line.
    const QStringList righe = QString::fromUtf8(Definizione).split(QLatin1Char('\n'));
    for (const QString &grezza : righe) {
        // Trims the ends of the whole line, not the single fields: a blank beside a "|" stays in
        // the name or caption.
        const QString riga = grezza.trimmed();
        // Empty lines are layout for the reader. They do not close the band, and they leave a
        // pending separator pending.
        if (riga.isEmpty())
            continue;
        // The line must be exactly "-". Two of them in a row still give a single separator,
        // because the flag is only set again.
        if (riga == QLatin1String("-")) {
            separatore = true;
            continue;
        }
        // Drops the first and the last character, taken to be the brackets: "[popPA|Pubbliche
        // amministrazioni|menu]" gives the fields "popPA", "Pubbliche amministrazioni" and "menu".
        if (riga.startsWith(QLatin1Char('['))) {
            const QStringList c = riga.mid(1, riga.size() - 2).split(QLatin1Char('|'));
            // value() returns an empty string for a field that is not there, where at() would stop
            // on a bad index. The list of tools starts empty and fills as the following lines are
            // read.
            risultato.append(Banda{c.value(0), c.value(1), tipoBanda(c.value(2)), {}});
            // A "-" left after the last tool of a band ends with that band and does not pass to
            // the first tool of the next one.
            separatore = false;
            continue;
        }
        // Fields count by position, so an empty one in the middle needs its "|". The
        // mnuGestioneXML line has an empty fifth field and "Ctrl+Alt+X" in the sixth, while
        // "mnuP1|P1" yields two fields and leaves the other texts empty and the tool a plain
        // button.
        const QStringList c = riga.split(QLatin1Char('|'));
        Voce v;
        // A name is not unique across bands: "mnuOrdini" opens a drop-down in the menu bar and is
        // a plain button in popOrdini and in tlbAvvioVeloce. To identify one tool, take the band
        // name together with the tool name.
        v.nome = c.value(0);
        v.caption = c.value(1);
        v.descrizione = c.value(2);
        v.icona = c.value(3);
        const QString extra = c.value(4);
        // ">popAzienda" becomes type SottoMenu with sottomenu "popAzienda". Just the name is
        // stored and nothing checks it here, so a tool may refer to a band defined further down,
        // as mnuMagazzino does with popMagazzino.
        if (extra.startsWith(QLatin1Char('>'))) {
            v.tipo = TipoVoce::SottoMenu;
            v.sottomenu = extra.mid(1);
        } else if (extra == QLatin1String("etichetta")) {
            v.tipo = TipoVoce::Etichetta;
        } else if (extra == QLatin1String("lista")) {
            // With an empty or unknown extra none of the branches applies, and the tool keeps the
            // default type Pulsante.
            v.tipo = TipoVoce::ListaFinestre;
        }
        v.scorciatoia = c.value(5);
        // A separator needs a tool before it in the same band, so the first tool never starts a
        // group. In popArchivi the "-" after mnuAzienda sets this on mnuClienti; a "-" placed
        // right under a band header would have no effect.
        v.inizioGruppo = separatore && !risultato.last().voci.isEmpty();
        // Cleared after each tool, so one "-" marks one tool and not all those that follow.
        separatore = false;
        risultato.last().voci.append(v);
    }
    return risultato;
}

} // namespace

// Bands and tools come in the order of the text. The list is const and shared by all callers, so
// it can be walked without a copy.
const QList<Banda> &bande()
{
    // The language builds a local static once, on the first call, even when threads arrive
    // together. Later calls return the list without parsing again.
    static const QList<Banda> b = leggi();
    return b;
}

// Compares the whole name with regard to case and returns the first match. The result is null for
// an unknown name, so a name taken from Voce::sottomenu or from stored data has to be checked
// before use.
const Banda *banda(const QString &nome)
{
    // The loop variable is a reference into the static list, so its address outlives the loop. A
    // copy here, or a bande() that returned by value, would leave the caller with a dangling
    // pointer.
    for (const Banda &b : bande())
        if (b.nome == nome)
            return &b;
    return nullptr;
}

// Lets a tool without an icon of its own borrow one from another band: popServizi gives none for
// mnuGestioneStampe, but tlbStandard does, so the answer is "printer-symbolic".
QString iconaDi(const QString &nomeVoce)
{
    // The index by name is built on the first call by walking every band, and later calls are
    // single hash lookups.
    static const QHash<QString, QString> icone = [] {
        QHash<QString, QString> h;
        // The first icon in table order wins. Without the contains() test insert() would
        // overwrite, and the last band would decide, so the order of bands matters for a tool that
        // has different icons.
        for (const Banda &b : bande())
            for (const Voce &v : b.voci)
                if (!v.icona.isEmpty() && !h.contains(v.nome))
                    h.insert(v.nome, v.icona);
        return h;
    }();
    // An unknown name, or a tool that has no icon in any band, gives an empty string.
    return icone.value(nomeVoce);
}

// Judges by kind and not by name, so a second band marked "stato" in the table would be passed
// over too.
bool bandaSenzaDiritti(const Banda &b)
{
    return b.tipo == TipoBanda::Stato;
}

// Tests the spelling of the name and does not look into the table. Other tools share the prefix:
// for "mnuPA" the rest is "A", which is no digit from 1 to 9, and for "mnuPagamenti" it is eight
// characters long, so both give false.
bool pulsantePersonalizzato(const QString &nomeVoce)
{
    // "mnuP1" to "mnuP10"; asked for every command while the bars are built at start, so without
    // compiling a pattern.
    const QStringView numero = QStringView(nomeVoce).mid(4);
    // The rest is taken before the prefix is tested, which is harmless because mid() past the end
    // of a short name gives an empty view. After this line the rest has one or two characters.
    if (!nomeVoce.startsWith(QLatin1String("mnuP")) || numero.isEmpty() || numero.size() > 2)
        return false;
    // Ten is the one number with two digits, so a plain comparison does, and "mnuP01" and "mnuP11"
    // are both refused.
    if (numero.size() == 2)
        return numero == QLatin1String("10");
    // Starts at 1, so "mnuP0" is no custom button. A higher number of buttons needs a change here
    // as well as new lines in the table.
    return numero.at(0) >= u'1' && numero.at(0) <= u'9';
}

} // namespace BarraComandi
