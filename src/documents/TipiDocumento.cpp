/*
 * Builds, on first use, one constant list of the document types and looks entries up in it by word
 * or by ledger row letter. Two helpers fill the values that related types share; costruisci then
 * overrides what differs, writes the transport document out in full and appends the types in a
 * fixed order. That order is part of the result: the letter lookup returns the first match, and
 * one late change addresses an entry by position. The pointers handed out lead into the static
 * list, so callers never own them.
 */
#include "documents/TipiDocumento.h"

#include "rules/SerieDocumenti.h"

namespace {

using C = TipoDocumento::Condizione;
using A = TipoDocumento::CampiAccompagnatori;
using R = TipoDocumento::Requisito;

const QStringList controparteDoc = {QStringLiteral("txtDataDocCon"),
                                    QStringLiteral("lblDataDocCon"),
                                    QStringLiteral("txtNumeroDocCon"),
                                    QStringLiteral("lblNumeroDocCon")};
const QStringList competenza = {QStringLiteral("lblCompetenzaIva"), QStringLiteral("txtCompetenzaIVA")};
const QStringList statoRigo = {QStringLiteral("txtQtaEvasa"),
                               QStringLiteral("lblQtaEvasa"),
                               QStringLiteral("cmbStatoRigo"),
                               QStringLiteral("lblStatoRigo")};
const QStringList ddtRiferito = {QStringLiteral("lblDataDDT"),
                                 QStringLiteral("txtDataDDT"),
                                 QStringLiteral("lblNumeroDDT"),
                                 QStringLiteral("txtNumeroDDT"),
                                 QStringLiteral("lblSerieDDT"),
                                 QStringLiteral("txtSerieDDT")};
// Skips the date label and field, the first two entries, and keeps number and series. It needs
// ddtRiferito defined above it, since constants of one file are initialised in the order they are
// written, and reordering that list would change what is hidden.
const QStringList numeroDDT = ddtRiferito.mid(2);
const QStringList cauContabile = {QStringLiteral("lblCauContabile"),
                                  QStringLiteral("txtCodCauContabile"),
                                  QStringLiteral("txtDesCauContabile")};
const QStringList destinazione = {QStringLiteral("txtCodDest"), QStringLiteral("lblDestinazione")};

// Start values of the invoice kinds and the credit note. campiAccompagnatori and disabilitati are
// left at their defaults, so each caller sets them. Assigning a list afterwards replaces it whole,
// and a caller that wants to extend one must repeat the entries given here.
TipoDocumento fattura(const QString &parola, const QString &didascalia)
{
    TipoDocumento t;
    t.parola = parola;
    t.didascalia = didascalia;
    t.chiave = QStringLiteral("FI");
    t.lettera = QStringLiteral("F");
    t.prefisso = QStringLiteral("FATTURA");
    t.colonnaCausale = QStringLiteral("Codice causale fatture");
    t.colonnaColore = QStringLiteral("Colore fatture");
    t.colonnaTestoLibero = QStringLiteral("Testo libero fatture");
    t.requisito = R::ControparteCliente;
    t.fattura = true;
    t.noteDisabilitate = C::SalvoNoteFatture;
    t.destinazioneDisabilitata = C::SalvoDestinazioneFatture;
    t.nascosti = statoRigo;
    t.strumentiNascosti = {QStringLiteral("mnuOfferta")};
    t.strumentiMostrati = {QStringLiteral("mnuGeneraFE")};
    t.comandoF3 = QStringLiteral("mnuFatture");
    return t;
}

// The three types with an evasion date; `nome` names their columns in the company table
// ("Codice causale ordini", "Colore ordini", "Testo libero ordini").
TipoDocumento ordineImpegnoPreventivo(const QString &parola,
                                      const QString &didascalia,
                                      const QString &chiave,
                                      const QString &lettera,
                                      const QString &comandoF3,
                                      const QString &nome)
{
    TipoDocumento t;
    t.parola = parola;
    t.didascalia = didascalia;
    t.chiave = chiave;
    t.lettera = lettera;
    t.comandoF3 = comandoF3;
    t.colonnaCausale = QStringLiteral("Codice causale ") + nome;
    t.colonnaColore = QStringLiteral("Colore ") + nome;
    t.colonnaTestoLibero = QStringLiteral("Testo libero ") + nome;
    // The word doubles as settings prefix here, whereas the invoice kinds share one prefix under
    // different words.
    t.prefisso = parola;
    t.requisito = R::Nessuno;
    t.salvaTrasporto = true;
    t.datiTrasporto = true;
    t.dataEvasioneObbligatoria = true;
    t.colliAbilitati = true;
    t.dataEvasioneAbilitata = true;
    t.righeConStato = true;
    t.noteDisabilitate = C::Sempre;
    t.disabilitati = cauContabile + QStringList{QStringLiteral("cmbStatoDoc"), QStringLiteral("chkFattRiep")};
    // Hides the number and series of the DDT but not its date, whose label gets the caption of the
    // expected fulfilment date on the next line.
    t.nascosti = numeroDDT + QStringList{QStringLiteral("lblStampato")} + competenza;
    t.didascaliaDataDDT = QStringLiteral("Data evasione prev.");
    t.strumentiNascosti = {QStringLiteral("mnuOfferta"), QStringLiteral("mnuGeneraFE")};
    return t;
}

// The order of the appends matters: the accompanying invoice must stay second for the change by
// index at the end, and the plain invoice must come before the other types with letter "F", so
// that a search by that letter finds it.
QList<TipoDocumento> costruisci()
{
    QList<TipoDocumento> l;

    TipoDocumento fi = fattura(QStringLiteral("FATTURA"), QStringLiteral("Fattura immediata"));
    fi.campiAccompagnatori = A::Disattivi;
    fi.disabilitati = QStringList{QStringLiteral("txtColli"), QStringLiteral("txtDataEvasione")} + controparteDoc
                      + competenza;
    l << fi;

    TipoDocumento fa = fattura(QStringLiteral("FATTURA ACCOMPAGNATORIA"), QStringLiteral("Fattura accompagnatoria"));
    fa.colonnaCausaleAlternativa = QStringLiteral("Codice causale fatture acc");
    fa.campiAccompagnatori = A::Attivi;
    // The destination stays open whatever the company option says, so the condition inherited from
    // fattura is replaced and the controls are also listed as enabled.
    fa.destinazioneDisabilitata = C::Mai;
    fa.disabilitati = QStringList{QStringLiteral("txtDataEvasione")} + controparteDoc
                      + QStringList{QStringLiteral("cmbStatoDoc"),
                                    QStringLiteral("lblStatoDoc"),
                                    QStringLiteral("chkFattRiep")}
                      + competenza;
    fa.abilitati = destinazione;
    fa.salvaTrasporto = true;
    fa.datiTrasporto = true;
    fa.colliAbilitati = true;
    l << fa;

    TipoDocumento fd = fattura(QStringLiteral("FATTURA DIFFERITA"), QStringLiteral("Fattura differita"));
    fd.campiAccompagnatori = A::Disattivi;
    fd.disabilitati = QStringList{QStringLiteral("txtColli"), QStringLiteral("txtDataEvasione")} + controparteDoc;
    // The deferred invoice is the one invoice kind that enables the VAT period controls; the other
    // three list them as disabled.
    fd.abilitati = competenza;
    // Transport columns are written for this type, but datiTrasporto stays false, so they are not
    // read back.
    fd.salvaTrasporto = true;
    l << fd;

    TipoDocumento nc = fattura(QStringLiteral("NOTA CREDITO"), QStringLiteral("Nota di credito"));
    nc.colonnaCausale = QStringLiteral("Codice causale n/credito");
    nc.colonnaTestoLibero = QStringLiteral("Testo libero note credito");
    nc.requisito = R::Nessuno;
    nc.campiAccompagnatori = A::Disattivi;
    nc.disabilitati = QStringList{QStringLiteral("txtColli"), QStringLiteral("txtDataEvasione")} + controparteDoc
                      + competenza;
    // This replaces the list set by fattura, so statoRigo has to be named again to stay hidden.
    nc.nascosti = ddtRiferito + statoRigo;
    nc.comandoF3 = QStringLiteral("mnuNoteCredito");
    l << nc;

    // Built without a helper: whatever is not set here keeps the default of the struct, among them
    // no requirement, fattura false and no fulfilment date.
    TipoDocumento dt;
    dt.parola = QStringLiteral("DDT");
    dt.didascalia = QStringLiteral("Documento di trasporto");
    dt.chiave = QStringLiteral("DT");
    dt.lettera = QStringLiteral("D");
    dt.prefisso = QStringLiteral("DDT");
    dt.comandoF3 = QStringLiteral("mnuDDT");
    dt.colonnaCausale = QStringLiteral("Codice causale DDT");
    dt.colonnaColore = QStringLiteral("Colore ddt");
    dt.colonnaTestoLibero = QStringLiteral("Testo libero DdT");
    dt.salvaTrasporto = true;
    dt.datiTrasporto = true;
    dt.colliAbilitati = true;
    dt.noteDisabilitate = C::SalvoNoteDDT;
    dt.disabilitati = cauContabile + QStringList{QStringLiteral("txtDataEvasione")} + controparteDoc;
    dt.nascosti = ddtRiferito + statoRigo + QStringList{QStringLiteral("lblStampato")} + competenza;
    dt.strumentiNascosti = {QStringLiteral("mnuOfferta"), QStringLiteral("mnuGeneraFE")};
    l << dt;

    TipoDocumento of = ordineImpegnoPreventivo(QStringLiteral("ORDINE"),
                                               QStringLiteral("Ordine a fornitore"),
                                               QStringLiteral("OF"),
                                               QStringLiteral("O"),
                                               QStringLiteral("mnuOrdini"),
                                               QStringLiteral("ordini"));
    of.requisito = R::IncrementaOrdinato;
    of.origineDaSe = true;
    of.offerta = false;
    // Supplier orders disable the packages instead of the document state.
    of.disabilitati = cauContabile
                      + QStringList{QStringLiteral("txtColli"),
                                    QStringLiteral("cmbStatoDoc"),
                                    QStringLiteral("chkFattRiep")};
    l << of;

    TipoDocumento ic = ordineImpegnoPreventivo(QStringLiteral("IMPEGNO"),
                                               QStringLiteral("Impegno da cliente"),
                                               QStringLiteral("IC"),
                                               QStringLiteral("I"),
                                               QStringLiteral("mnuImpegni"),
                                               QStringLiteral("impegni"));
    ic.requisito = R::IncrementaImpegnato;
    ic.origineDaSe = true;
    ic.offerta = true;
    // Replaces the hidden list of the helper, because mnuOfferta is shown for this type and would
    // otherwise stand in both lists.
    ic.strumentiNascosti = {QStringLiteral("mnuGeneraFE")};
    ic.strumentiMostrati = {QStringLiteral("mnuOfferta")};
    ic.didascalieStrumenti = {{QStringLiteral("mnuOfferta"), QStringLiteral("&Offerta")}};
    l << ic;

    TipoDocumento pc = ordineImpegnoPreventivo(QStringLiteral("PREVENTIVO"),
                                               QStringLiteral("Preventivo"),
                                               QStringLiteral("PC"),
                                               QStringLiteral("P"),
                                               QStringLiteral("mnuPreventivi"),
                                               QStringLiteral("preventivi"));
    pc.offerta = true;
    pc.mostrati = statoRigo;
    pc.strumentiMostrati = {QStringLiteral("mnuDatiAggPrev")};
    pc.didascalieStrumenti = {{QStringLiteral("mnuPrecedente"), QStringLiteral("&Prec.")},
                              {QStringLiteral("mnuSuccessivo"), QStringLiteral("&Succ.")}};
    l << pc;

    // "FATTURA ACCOMPAGNATORIA" opens its own command; "FATTURA DIFFERITA" the invoices'.
    l[1].comandoF3 = QStringLiteral("mnuFattureAccompagnatorie");
    // Each type's header table is that of its row letter, kept with the document kinds.
    for (TipoDocumento &t : l)
        t.tabella = TabellaTestateDaLettera(t.lettera);
    return l;
}

} // namespace

const QList<TipoDocumento> &TipiDocumento()
{
    // Built once, on the first call, and unchanged afterwards, so the addresses of its entries
    // hold for the rest of the run. The first call must come after the constants above are
    // initialised, so not from another file's static initialiser.
    static const QList<TipoDocumento> tipi = costruisci();
    return tipi;
}

// Compares whole words after trimming and upper-casing: " nota credito " finds the credit note,
// while "FATTURA" never matches the longer invoice words. The result can be nullptr and has to be
// tested before use.
const TipoDocumento *TrovaTipoDocumento(const QString &parola)
{
    const QString p = parola.trimmed().toUpper();
    for (const auto &t : TipiDocumento())
        if (t.parola == p)
            return &t;
    return nullptr;
}

// Four types carry "F", so a credit note's letter gives back the "FATTURA" entry. Code that needs
// the exact invoice kind has to search by word instead.
const TipoDocumento *TipoDocumentoDaLettera(const QString &lettera)
{
    const QString l = lettera.trimmed().toUpper();
    for (const auto &t : TipiDocumento())
        if (t.lettera == l)
            return &t;
    return nullptr;
}
