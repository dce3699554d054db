/*
 * Turns a bar-separated text table built into the program into a list of Comando records and finds
 * a record by its command name. The first call of comandi() runs leggi(), which cuts each line
 * into fields and hands the words for the opening mode and the special step to modo() and
 * speciale(). The finished list then stays unchanged for the rest of the run, and trova() searches
 * it from the top. No window is opened here: names and property values remain text for the caller.
 * A word the table misspells raises no error but falls back to a default value.
 */
#include "shell/TabellaComandi.h"

#include <QHash>
#include <QStringList>

namespace TabellaComandi {

namespace {

// name|window|how|refusal text@title (guarded only)|Property=value;...|special
// how: nuova, singola, mostrata, modale, nuovamodale, azione. "\n" in a text is a line break.
// The property "caption" is the window caption, set after the others.
const char *const Definizione = R"(
mnuTabellaAzienda|frmAzienda|singola|||
mnuParametriAzienda|frmParAzienda|singola|||avvisoParametri
mnuProgressiviNumerazione|frmProgressiviNumerazione|nuova|||
mnuBancheAzienda|frmBancheAzienda|nuova|||
mnuLogoAzienda|frmLogo|mostrata|||
mnuImportiFissi|frmImportiFissi|mostrata|||
mnuClienti|frmAnagraficaClienti|nuova||TipoForm=C|
mnuFornitori|frmAnagraficaClienti|nuova||TipoForm=F|
mnuAnagraficheComuni|frmAnagraficheComuni|nuova|||
mnuAgenti|frmAgenti|nuova|||
mnuGruppiClienti|frmGruppiCliFor|nuova|||
mnuDatiDDT|frmSpedizioni|nuova|||
mnuDestinazioni|frmDestinazioni|nuova|||
mnuBancheClienti|frmBancheClienti|nuova|||
mnuZone|frmZoneSottozone|modale|||
mnuNazioni|frmNazioni|nuova|||
mnuValute|frmValute|nuova|||
mnuCambi|frmStoricoCambi|nuova|||
mnuPagamenti|frmPagamenti|nuova|||
mnuCodiciIva|frmCodiciIva|nuova|||
mnuNoteAggiuntive|frmNoteAggiuntive|nuova|||
mnuLingue|frmLingue|nuova|||
mnuContrattiPeriodici|frmContrattiPeriodici|nuova|||
mnuContropartite|frmContropartite|nuova|||
mnuCausaliContabili|frmCausaliContabili|nuova|||
mnuPAUO|frmPAUO|nuova|||
mnuPAContratti|frmPAContratti|nuova|||
mnuDepositi|frmDepositi|nuova|||
mnuCausaliMagazzino|frmCausaliMagazzino|nuova|||
mnuStrutturaCodici|frmStrutturaCodici|nuova|||
mnuGruppiMerceologici|frmGruppiMerceologici|modale|||
mnuAnagraficaArticoli|frmAnagraficaArticoli|nuova|||
mnuLineeProdotti|frmLineeProdotto|nuova|||
mnuCodiciAggiuntivi|frmCodiciAggiuntivi|nuova|||
mnuAnagraficaLotti|frmAnagraficaLotti|nuova|||
mnuGestioneContratti|frmGestioneContratti|nuova|||
mnuAnagraficaListini|frmAnagraficaListini|nuova|||
mnuPrezziListino|frmPrezziListino|modale|||
mnuGenerazioneListini|frmGenerazioneListini|modale|||
mnuVariazioneListini|frmVariazioneListini|modale|||
mnuAzzeramentoListini|frmAzzeraListini|modale|||
mnuStampaListini|frmStampaListini|modale|||
mnuUltimiPrezzi|frmUltimiPrezzi|nuova|||
mnuEsistenze|frmEsistenzeArticolo|nuova|||
mnuContabileArticoli|frmContabileArticoli|nuova|||
mnuTabellaScorte|frmScorte|nuova|||
mnuMovimentiMagazzino|frmMovimentiMagazzino|nuova|||
mnuVisualizzaMovimenti|frmMovimentiArticolo|nuova|||
mnuStampaMovimenti|frmStampaMovMag|mostrata|||
mnuSchedeArticoli|frmSchedeArticoli|modale|||
mnuSchedeLotti|frmSchedeLotti|mostrata|||
mnuInventario|frmInventario|mostrata|||
mnuChiusuraMagazzino|frmChiusuraMagazzino|modale|Chiudere i programmi attivi su Corvella@Inventario||
mnuStampeMagazzino||azione|||niente
mnuInvenduto|frmStampeMagazzino|nuovamodale||StampaRichiesta=Invenduto;caption=Stampa invenduto|
mnuSottoSopraScorta|frmStampeMagazzino|nuovamodale||StampaRichiesta=Sotto/Sopra Scorta;caption=Stampa sotto/sopra scorta|
mnuOrdinatoImpegnato|frmStampeMagazzino|nuovamodale||StampaRichiesta=Ordinato/Impegnato;caption=Stampa ordinato/impegnato|
mnuStampaGiacenze|frmStampeMagazzino|nuovamodale||StampaRichiesta=Giacenze;caption=Stampa giacenze|
mnuEtichetteArticoli|frmEtichette|nuova|||aggiorna
mnuImportaPrezziMetel|frmImport|modale|||
mnuImportaLostrana|frmImportArchivioLibrerie|modale|||
mnuImportaRema|frmImportRema|modale|||
mnuImportaMetel2|frmImportMetel2|modale|||
mnuImportaMetel20|frmImportMetel20|modale|||
mnuImportaMetel21|frmImportMetel21|modale|||
mnuRicostruzioneMagazzino|frmAzzeraArchivi|modale|Impossibile eseguire l'operazione.\nChiudere i programmi attivi su Corvella.@Ricostruzione magazzino|OperazioneArchivi=RICOSTRUISCI MAGAZZINO|
mnuAzzeramentoMagazzino|frmAzzeraArchivi|modale|Impossibile eseguire l'operazione.\nChiudere i programmi attivi su Corvella@Azzera magazzino|OperazioneArchivi=AZZERA MAGAZZINO|
mnuCausaliEvasione|frmCausaliEvasione|mostrata|||
mnuPreventivi|frmDocumentiVendita|nuova||DocVe=PREVENTIVO|
mnuImpegniDaPreventivi|frmDocumentiVendita|nuova||DocVe=IMPEGNO;DocGe=IMPEGNO DA PREVENTIVO|generazioneA
mnuOrdiniDaImpegni|frmDocumentiVendita|nuova||DocVe=ORDINE;DocGe=ORDINE DA IMPEGNO|generazioneA
mnuOrdini|frmDocumentiVendita|nuova||DocVe=ORDINE|
mnuImpegni|frmDocumentiVendita|nuova||DocVe=IMPEGNO|
mnuCaricoDaOrdine|frmCaricoScaricoOrdImp|nuova||DocGeInterno=CARICO ORDINE|
mnuScaricoDaImpegno|frmCaricoScaricoOrdImp|nuova||DocGeInterno=SCARICO IMPEGNO|
mnuDdtImpegno|frmDocumentiVendita|nuova||DocGe=DDT IMPEGNO;DocVe=DDT|generazioneB
mnuFatturaDaImpegno|frmDocumentiVendita|nuova||DocGe=FATTURA IMPEGNO;DocVe=FATTURA|generazioneB
mnuSituazioneOrdiniImpegni|frmSituazioneOrdImp|nuova|||
mnuVariazioneLotti|frmVarLotti|nuova|||
mnuOrdiniPerCliFor|frmStampaOrdiniImpegniCliFor|modale||StampaRichiesta=OrdiniCliFor;caption=Stampa ordini per cliente/fornitore|
mnuOrdiniPerData|frmStampaOrdiniImpegniCliFor|modale||StampaRichiesta=OrdiniData;caption=Stampa ordini per data|
mnuOrdiniPerArticolo|frmStampaOrdiniImpegniArticolo|modale|||
mnuPortafoglioOrdini|frmStampaOrdiniImpegniCliFor|modale||StampaRichiesta=PortafoglioOrdini;caption=Stampa portafoglio ordini/impegni|
mnuImportImpegni|frmImportImpegni|modale|||
mnuAzzeramentoOrdini|frmAzzeraArchivi|modale|Impossibile eseguire l'operazione.\nChiudere i programmi attivi su Corvella@Azzera ordini/impegni|OperazioneArchivi=AZZERA ORDINI|
mnuDDT|frmDocumentiVendita|nuova||DocVe=DDT|
mnuFatture|frmDocumentiVendita|nuova||DocVe=FATTURA|
mnuFattureAccompagnatorie|frmDocumentiVendita|nuova||DocVe=FATTURA ACCOMPAGNATORIA|
mnuNoteCredito|frmDocumentiVendita|nuova||DocVe=NOTA CREDITO|
mnuFattureDifferite|frmDocumentiVendita|nuova||DocVe=FATTURA DIFFERITA;DocGe=FATTURA DIFFERITA|generazioneA
mnuBrogliaccio|frmStampaBrogliaccio|modale|||
mnuScadenzario|frmGestioneScadenze|singola|||attesaScadenze
mnuStampaScadenze|frmStampaScadenzario|modale|||
mnuEstrattoConto|frmEstrattoConto|nuova|||
mnuRischioCliente|frmRischioCliente|nuova|||
mnuDistintaEffetti|frmArchivioDistinte|nuova|||
mnuEmissioneEffetti|frmEmissioneEffetti|modale|||
mnuStampaProvvigioni|frmStampaProvvigioni|modale|||
mnuProvvigioni|frmProvvigioni|nuova|||
mnuExportContabilità|frmExportContabilità|modale|||
mnuImpExpDocumenti|frmDocumentiVenditaImpExp|mostrata|||
mnuExportFilconad|frmDocumentiVenditaExportFilconad|nuova|||
mnuExportFattureTS|frmExportFattureTS|nuovamodale|||
mnuAzzeramentoVendite|frmAzzeraArchivi|modale|Impossibile eseguire l'operazione!\nChiudere i programmi attivi su Corvella@Azzera vendite|OperazioneArchivi=AZZERA VENDITE|
mnuManipolazioneDocumenti|frmManipolazioneDocumenti|nuova|||
mnuStampaStatistiche|frmStatistiche|nuova|||
mnuGraduatoriaClienti|frmGraduatoriaClienti|nuova|||
mnuFatturatoClienti|frmFatturatoClienti|nuova|||
mnuFatturatoAzienda|frmFatturatoAzienda|nuova|||
mnuCentriLavoro|frmCentriLavoro|nuova|||
mnuSchedeLavorazione|frmSchedeLavorazione|nuova|||
mnuDistinteBasi|frmDistinteBasi|nuova|||
mnuManipolazioneDiba|frmManipolazioneDistinteBasi|nuova|||
mnuEsplosioneScalare|frmEsplosioneScalare|modale|||
mnuValorizzazione|frmValorizzazioneDiba|nuova|||
mnuGeneraListiniDiba|frmGenerazioneListiniDiba|nuovamodale|||
mnuStampaValorizzata|frmStampaValorizzata|modale|||
mnuGeneraODP|frmGeneraODP|nuova|||
mnuODP|frmODP|nuova|||
mnuCaricoDaProduzione|frmCaricoProduzione|nuova|||
mnuFabbisognoPrelievo|frmFabbisogno|nuova|||
mnuImplosione|frmDistinteBasiUtilità|nuova||ModoLavoro=Implosione;caption=Implosione distinte basi|
mnuCopiaDistinta|frmDuplicaDistinta|nuovamodale|||copiaDistinta
mnuSostituzioneComponenti|frmDistinteBasiUtilità|nuova||ModoLavoro=Sostituzione;caption=Sostituzione componenti su distinte basi|
mnuConfrontoDiba|frmConfrontoDistinte|mostrata|||
mnuGestioneStampe||azione|||gestioneStampe
mnuGestionePDF||azione|||gestionePDF
mnuGestioneXML||azione|||gestioneXML
mnuNorvatel||azione|||norvatel
mnuGestioneAziende|frmGestioneAziende|modale|Impossibile eseguire gestione aziende.\nChiudere i programmi attivi su Corvella@Gestione aziende||
lblAzienda|frmGestioneAziende|modale|Impossibile eseguire gestione aziende.\nChiudere i programmi attivi su Corvella@Gestione aziende||
mnuGestioneCopie|frmCopie|modale|Impossibile eseguire gestione copie.\nChiudere i programmi attivi su Corvella@Gestione copie||
mnuGestioneUtenti|frmUtenti|modale|||
mnuParametriStampa|frmVelografParametri|modale|||
mnuParametriPulsanti|frmImpostaPulsanti|modale|||dopoPulsanti
mnuParametriGenerali|frmParametriGenerali|modale|||
mnuParametriFE|frmParametriFE|modale|||
mnuParametriFECodiciStandard|frmParametriFECodiciStandard|modale|||
mnuParametriVenditaBanco|frmParametriVenditaBanco|modale|||
mnuImpostaRCassa|frmImpostaRegCassa|modale|||
mnuGestioneLettoriBarcode|frmImpostaBCode|modale|||
mnuStampeParametriche|frmStampeParametriche|mostrata|||
mnuManutenzioneArchivi|frmManutenzioneArchivi|modale|Impossibile eseguire manutenzione archivi.\nChiudere i programmi attivi su Corvella@Manutenzione archivi||
mnuSql|frmSql|nuova|||
mnuDisponiOrizzontalmente||azione|||orizzontale
mnuDisponiVerticalmente||azione|||verticale
mnuSovrapposte||azione|||sovrapposte
mnuSommario||azione|||sommario
mnuPannelloControllo||azione|||pannello
mnuInformazioni|frmAbout|modale|||
mnuDownloadAggiornamenti|frmDownloadAggiornamenti|modale|Impossibile eseguire l'operazione.\nChiudere i programmi attivi su Corvella@Download aggiornamenti||
mnuDownloadNorvatel||azione|||downloadNorvatel
mnuInviaMessaggio|frmMessaggioEmail|modale|||dopoEmail
mnuP1||azione|||pulsante
mnuP2||azione|||pulsante
mnuP3||azione|||pulsante
mnuP4||azione|||pulsante
mnuP5||azione|||pulsante
mnuP6||azione|||pulsante
mnuP7||azione|||pulsante
mnuP8||azione|||pulsante
mnuP9||azione|||pulsante
mnuP10||azione|||pulsante
)";

// Translates the third field of a table line. The compare is exact, so "Modale" with a capital
// would miss the entry "modale" and end in the fallback.
Modo modo(const QString &t)
{
    // Built at the first call and kept, since leggi() asks once for each table line.
    static const QHash<QString, Modo> m{
        {QStringLiteral("nuova"), Modo::Nuova},
        {QStringLiteral("singola"), Modo::Singola},
        {QStringLiteral("mostrata"), Modo::SingolaMostrata},
        {QStringLiteral("modale"), Modo::Modale},
        {QStringLiteral("nuovamodale"), Modo::NuovaModale},
        {QStringLiteral("azione"), Modo::Azione},
    };
    // The fallback is Azione, although a fresh Comando starts with Nuova. A line whose third field
    // is empty or misspelt thus becomes an action even if it names a window.
    return m.value(t, Modo::Azione);
}

// Translates the sixth field of a table line. An empty field and the word "niente" give different
// results: mnuClienti gets Nessuno, mnuStampeMagazzino gets Niente.
Speciale speciale(const QString &t)
{
    // The keys are the table's own words and need not match the enumerators: "orizzontale" stands
    // for DisponiOrizzontalmente and "pulsante" for PulsantePersonalizzato. A new enumerator needs
    // an entry here before a table line can use it; until then its word reads as Nessuno.
    static const QHash<QString, Speciale> s{
        {QStringLiteral("niente"), Speciale::Niente},
        {QStringLiteral("generazioneA"), Speciale::GenerazioneA},
        {QStringLiteral("generazioneB"), Speciale::GenerazioneB},
        {QStringLiteral("avvisoParametri"), Speciale::AvvisoParametri},
        {QStringLiteral("attesaScadenze"), Speciale::AttesaScadenze},
        {QStringLiteral("aggiorna"), Speciale::Aggiorna},
        {QStringLiteral("dopoPulsanti"), Speciale::DopoPulsanti},
        {QStringLiteral("dopoEmail"), Speciale::DopoEmail},
        {QStringLiteral("copiaDistinta"), Speciale::CopiaDistinta},
        {QStringLiteral("gestioneStampe"), Speciale::GestioneStampe},
        {QStringLiteral("gestionePDF"), Speciale::GestionePDF},
        {QStringLiteral("gestioneXML"), Speciale::GestioneXML},
        {QStringLiteral("norvatel"), Speciale::Norvatel},
        {QStringLiteral("downloadNorvatel"), Speciale::DownloadNorvatel},
        {QStringLiteral("orizzontale"), Speciale::DisponiOrizzontalmente},
        {QStringLiteral("verticale"), Speciale::DisponiVerticalmente},
        {QStringLiteral("sovrapposte"), Speciale::Sovrapposte},
        {QStringLiteral("sommario"), Speciale::Sommario},
        {QStringLiteral("pannello"), Speciale::PannelloControllo},
        {QStringLiteral("pulsante"), Speciale::PulsantePersonalizzato},
    };
    return s.value(t, Speciale::Nessuno);
}

// Builds one record for each table line that is not blank, in table order. For example
// "mnuFornitori|frmAnagraficaClienti|nuova||TipoForm=F|" gives the name mnuFornitori, the window
// frmAnagraficaClienti, the mode Nuova, no guard, the single property TipoForm with the value "F",
// and Nessuno as special step.
QList<Comando> leggi()
{
    QList<Comando> risultato;
    // The literal is decoded as UTF-8 because names such as frmExportContabilità hold accented
    // letters; bytes in another encoding would spoil them. The split sees real line breaks alone:
    // in a raw string the "\n" of a refusal text is still a backslash and an n, so it does not cut
    // the line in two.
    for (const QString &grezza : QString::fromUtf8(Definizione).split(QLatin1Char('\n'))) {
        const QString riga = grezza.trimmed();
        // The raw string opens and closes with a line break, so the first and last pieces are
        // empty and must not become commands.
        if (riga.isEmpty())
            continue;
        // Empty fields are kept by the split, which is what holds the later ones in place: in
        // "mnuClienti|frmAnagraficaClienti|nuova||TipoForm=C|" the empty fourth field leaves the
        // properties at index 4. There is no escape for the bar, so no name or text in the table
        // may contain one.
        const QStringList c = riga.split(QLatin1Char('|'));
        Comando k;
        // value() gives an empty string beyond the last field, so a line with fewer bars is read
        // as if the missing fields were blank instead of failing on the index.
        k.nome = c.value(0);
        k.finestra = c.value(1);
        k.modo = modo(c.value(2));
        const QString rifiuto = c.value(3);
        if (!rifiuto.isEmpty()) {
            // The refusal text itself marks the command as guarded: a line cannot ask for the
            // guard without giving a message, and emptying the fourth field removes the guard.
            k.guardato = true;
            // The last "@" parts text and title, so the text may contain one but the title may
            // not. "Chiudere i programmi attivi su Corvella@Inventario" gives the title
            // "Inventario". Without any "@" the index is -1, and left(-1) and mid(0) both return
            // the whole field, which then serves as text and title alike.
            const qsizetype at = rifiuto.lastIndexOf(QLatin1Char('@'));
            // The C++ literal "\\n" is the two characters backslash and n as they stand in the
            // table; they become one real line break. The title is taken over without this step.
            k.testoRifiuto = rifiuto.left(at).replace(QLatin1String("\\n"), QLatin1String("\n"));
            k.titoloRifiuto = rifiuto.mid(at + 1);
        }
        const QString prop = c.value(4);
        if (!prop.isEmpty()) {
            // The order of the pairs is kept and differs between lines: mnuImpegniDaPreventivi
            // puts DocVe before DocGe, mnuDdtImpegno puts DocGe first. A semicolon parts the
            // pairs, so a value cannot hold one, and a trailing semicolon would add a property
            // with an empty name.
            for (const QString &p : prop.split(QLatin1Char(';'))) {
                // The first "=" parts name and value, so a value may hold further ones. An entry
                // without "=" gets the index -1 and ends up with its whole text both as name and
                // as value.
                const qsizetype uguale = p.indexOf(QLatin1Char('='));
                const QString nome = p.left(uguale);
                const QString valore = p.mid(uguale + 1);
                // The caption may stand anywhere among the pairs, as it goes to a field of its own
                // and not into the list; if given twice, the later one stays. The other values are
                // stored as strings even when they look like numbers, so the window's property has
                // to accept text.
                if (nome == QLatin1String("caption"))
                    k.caption = valore;
                else
                    k.proprieta.append({nome.toUtf8(), valore});
            }
        }
        // Read independently of the mode: a line may combine a window with a special step, as
        // mnuEtichetteArticoli does with "nuova" and "aggiorna".
        k.speciale = speciale(c.value(5));
        // Repeated names are not checked here; a second line with the same name stays in the list,
        // but trova() does not reach it.
        risultato.append(k);
    }
    return risultato;
}

} // namespace

// Hands out a reference to the one shared list, so callers do not copy it and must not expect it
// to change while the program runs.
const QList<Comando> &comandi()
{
    // The table is parsed at the first call and not at program start, so it does not depend on the
    // order in which other static objects are set up. Since the list is const and is not rebuilt,
    // references and pointers into it stay valid until the program ends.
    static const QList<Comando> c = leggi();
    return c;
}

// Returns a pointer into the shared list, which the caller may keep but must not delete. The
// search is linear. Being an exact compare, it finds "mnuClienti" but not "mnuclienti", so the
// caller's names have to be spelt as in the table.
const Comando *trova(const QString &nome)
{
    // The first equal name decides, as the table is read in order.
    for (const Comando &c : comandi())
        if (c.nome == nome)
            return &c;
    // An ordinary outcome for a name without a table line, so callers must test the pointer before
    // using it.
    return nullptr;
}

} // namespace TabellaComandi
