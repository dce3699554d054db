/*
 * Keeps withholding and pension-fund rates inside plain text as tags such as "<RA2000>" and reads
 * them back. The two Testo functions build a whole text from the values of a window, and the Get
 * functions each look for their own tag in it, so both sides must agree on tag names, widths and
 * the decimal comma. Other functions read and store the settings, propose the taxable and supply
 * the list entries, from which CodiceVoce cuts the codes that the tags hold. Nothing is remembered
 * between calls except constant tables.
 */
#include "documents/RitenuteDocumento.h"

#include "core/Formattazione.h"
#include "core/Impostazioni.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Shared key: PercentualeRitenutaStandard reads the setting under this text and
// ScriviPercentualeRitenutaStandard writes it. Changing it would leave a rate already stored under
// it unread.
const QString NomePercentualeRitenutaStandard = QStringLiteral("Percentuale ritenuta acconto standard");

// The text after the first occurrence of `tag`, `caratteri` long (to the next ">" with -1).
QString valoreTagRitenuta(const QString &testo, const QString &tag, int caratteri)
{
    const int i = testo.indexOf(tag);
    if (i < 0)
        return QString();
    const int inizio = i + tag.size();
    // A fixed width may reach past a short value, so the closing bracket is removed afterwards:
    // "<CPA>" read with width 2 gives "A>" and then "A", while "<CPL1>" gives "L1" directly.
    if (caratteri >= 0)
        return testo.mid(inizio, caratteri).remove(QLatin1Char('>'));
    // The open-ended form serves values of varying length. A tag with no closing bracket yields
    // the rest of the text.
    const int fine = testo.indexOf(QLatin1Char('>'), inizio);
    return fine < 0 ? testo.mid(inizio) : testo.mid(inizio, fine - inizio);
}

// A number written with the decimal comma (a point is taken as decimal too when no comma is
// there); the number the text begins with, 0 when none.
double numeroTagRitenuta(const QString &testo)
{
    // The match ends at the first character that cannot continue the number, so whatever a
    // fixed-width read picked up behind the digits is ignored. At most one separator is accepted,
    // and the text must carry no thousands separator: "1.234,56" stops after "1.234".
    static const QRegularExpression inizio(QStringLiteral("^\\s*([-+]?\\d*(?:[.,]\\d*)?)"));
    QString t = inizio.match(testo).captured(1);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The pattern can match an empty string or a lone sign. The conversion then fails and the
    // result is 0.
    return ok ? v : 0;
}

// One payment causal. The two flags are independent, so an entry can appear in both windows or in
// just one of them.
struct VoceCausaleRitenuta
{
    // UTF-8 text that begins with the code, followed by " - " and the description.
    const char *testo;
    bool vecchia; // in the older window's list
    bool fe;      // in the e-invoice window's list
};

// The order here is the order shown in the lists. Codes must not exceed two characters, because
// GetCausalePagamentoDaRif reads that many. L1, M1, M2, O1, V1, V2 and ZO appear in the e-invoice
// list alone, and Z in the older one alone.
const VoceCausaleRitenuta CausaliRitenuta[] = {
    {"  - Non definito", true, true},
    {"A - Prestazioni di lavoro autonomo rientranti nell’esercizio di arte o professione abituale.", true, true},
    {"B - Utilizzazione economica, da parte dell’autore o dell’inventore, di opere dell’ingegno, di brevetti "
     "industriali e di processi.",
     true,
     true},
    {"C - Utili derivanti da contratti di associazione in partecipazione e da contratti di cointeressenza, quando "
     "l’apporto è costituito esclusivamente dalla prestazione di lavoro.",
     true,
     true},
    {"D - Utili spettanti ai soci promotori e ai soci fondatori delle società di capitali.", true, true},
    {"E - Levata di protesti cambiari da parte dei segretari comunali.", true, true},
    {"G - Indennità corrisposte per la cessazione di attività sportiva professionale.", true, true},
    {"H - Indennità corrisposte per la cessazione dei rapporti di agenzia delle persone fisiche e delle società di "
     "persone, con esclusione delle somme maturate entro il 31.12.2003, già imputate per competenza e tassate come "
     "reddito d’impresa.",
     true,
     true},
    {"I - Indennità corrisposte per la cessazione da funzioni notarili.", true, true},
    {"L - Utilizzazione economica, da parte di soggetto diverso dall’autore o dall’inventore, di opere dell’ingegno, "
     "di brevetti industriali e di processi, formule",
     true,
     true},
    {"L1 - Redditi derivanti dall’utilizzazione economica di opere dell’ingegno, di brevetti industriali e di "
     "processi, formule e informazioni relativi a esperienze acquisite in campo industriale, commerciale o "
     "scientifico, che sono percepiti da soggetti che abbiano acquistato a titolo oneroso i diritti alla loro "
     "utilizzazione",
     false,
     true},
    {"M - Prestazioni di lavoro autonomo non esercitate abitualmente, obblighi di fare, di non fare o permettere.",
     true,
     true},
    {"M1 - Redditi derivanti dall’assunzione di obblighi di fare, di non fare o permettere.", false, true},
    {"M2 - Prestazioni di lavoro autonomo non esercitate abitualmente per le quali sussiste l’obbligo di iscrizione "
     "alla Gestione Separata ENPAPI",
     false,
     true},
    {"N - Indennità di trasferta, rimborso forfetario di spese, premi e compensi erogati: .. nell’esercizio diretto di "
     "attività sportive dilettantistiche",
     true,
     true},
    {"O - Prestazioni di lavoro autonomo non esercitate abitualmente, obblighi di fare, di non fare o permettere, per "
     "le quali non sussiste l’obbligo di iscrizione alla gestione separata (Circ. Inps 104/2001).",
     true,
     true},
    {"O1 - Redditi derivanti dall’assunzione di obblighi di fare, di non fare o permettere, per le quali non sussiste "
     "l’obbligo di iscrizione alla gestione separata (Circ. INPS n. 104/2001)",
     false,
     true},
    {"P - Compensi corrisposti a soggetti non residenti privi di stabile organizzazione per l’uso o la concessione in "
     "uso di attrezzature industriali, commerciali o scientifiche che si trovano nel territorio dello",
     true,
     true},
    {"Q - Provvigioni corrisposte ad agente o rappresentante di commercio monomandatario.", true, true},
    {"R - Provvigioni corrisposte ad agente o rappresentante di commercio plurimandatario.", true, true},
    {"S - Provvigioni corrisposte a commissionario.", true, true},
    {"T - Provvigioni corrisposte a mediatore.", true, true},
    {"U - Provvigioni corrisposte a procacciatore di affari.", true, true},
    {"V - Provvigioni corrisposte a incaricato per le vendite a domicilio e provvigioni corrisposte a incaricato per "
     "la vendita porta a porta",
     true,
     true},
    {"V1 - Redditi derivanti da attività commerciali non esercitate abitualmente (ad esempio, provvigioni corrisposte "
     "per prestazioni occasionali ad agente o rappresentante di commercio, mediatore, procacciatore d’affari)",
     false,
     true},
    {"V2 - Redditi derivanti dalle prestazioni non esercitate abitualmente rese dagli incaricati alla vendita diretta "
     "a domicilio",
     false,
     true},
    {"W - Corrispettivi erogati nel 2013 per prestazioni relative a contratti d’appalto cui si sono resi applicabili "
     "le disposizioni contenute nell’art. 25-ter D.P.R. 600/1973.",
     true,
     true},
    {"X - Canoni corrisposti nel 2004 da società o enti residenti, ovvero da stabili organizzazioni di società estere "
     "di cui all’art. 26-quater, c. 1, lett. a) e b) D.P.R. 600/1973",
     true,
     true},
    {"Y - Canoni corrisposti dal 1.01.2005 al 26.07.2005 da soggetti di cui al punto precedente.", true, true},
    {"Z - Titolo diverso dai precedenti.", true, false},
    {"ZO - Titolo diverso dai precedenti.", false, true},
};

} // namespace

// The tag holds hundredths, so "<RA2000>" gives 2000 and then 20. Five characters leave room for
// 100 per cent, written "10000", or for a sign before four digits.
double GetPercentualeRitenutaDaRif(const QString &rif)
{
    return numeroTagRitenuta(valoreTagRitenuta(rif, QStringLiteral("<RA"), 5)) / 100;
}

// A four-character code such as "RT01" is read together with its closing bracket, which is then
// dropped.
QString GetTipoRitenutaDaRif(const QString &rif)
{
    return valoreTagRitenuta(rif, QStringLiteral("<TR"), 5).trimmed();
}

QString GetCausalePagamentoDaRif(const QString &rif)
{
    return valoreTagRitenuta(rif, QStringLiteral("<CP"), 2).trimmed();
}

// Unlike the other tags, this one counts only at the very start: a text that begins with "<RA"
// gives an empty result even if "<TD" follows later.
QString GetTipoDistintaRSM(const QString &rif)
{
    if (!rif.startsWith(QLatin1String("<TD")))
        return QString();
    return rif.mid(3, 2).remove(QLatin1Char('>'));
}

// Same scale as the withholding rate: "<PC0400>" gives 400 and then 4.
double GetPercentualeCassaPrevDaAnn(const QString &annota)
{
    return numeroTagRitenuta(valoreTagRitenuta(annota, QStringLiteral("<PC"), 5)) / 100;
}

// The amount is in plain units, not hundredths, and its length varies, so it is read up to the
// closing bracket: "<IC1000,50>" gives 1000.5.
Valuta GetImponibileCassaPrevDaAnn(const QString &annota)
{
    if (!annota.contains(QLatin1String("<IC")))
        return {};
    return Valuta::daDouble(numeroTagRitenuta(valoreTagRitenuta(annota, QStringLiteral("<IC"), -1)));
}

// The second rounding, by llround, absorbs the binary error of the multiplication: 1.15 * 100
// falls just below 115, and cutting it off would give 114 instead of "0115".
QString ValoreTagPercentuale(double percentuale)
{
    // Rounded as a format mask rounds: half away from zero.
    const qint64 centesimi = std::llround(std::abs(ArrotondaMezzoSu(percentuale, 2)) * 100);
    // Padding to four digits keeps small rates in the same form: 4 gives "0400" and 0.5 gives
    // "0050".
    const QString cifre = QString::number(centesimi).rightJustified(4, QLatin1Char('0'));
    // The sign is added after the padding, so -4 gives "-0400". A negative rate that rounds to
    // zero gets no sign.
    return percentuale < 0 && centesimi != 0 ? QLatin1Char('-') + cifre : cifre;
}

// For 20, "RT01" and "A" the result is "<RA2000><TRRT01><CPA>". The rate tag is written even at
// zero, while an empty type or causal leaves its tag out and so reads back as empty.
QString TestoRiferimentoRitenuta(double percentuale, const QString &tipo, const QString &causale)
{
    QString t = QStringLiteral("<RA") + ValoreTagPercentuale(percentuale) + QLatin1Char('>');
    if (!tipo.isEmpty())
        t += QStringLiteral("<TR") + tipo + QLatin1Char('>');
    if (!causale.isEmpty())
        t += QStringLiteral("<CP") + causale + QLatin1Char('>');
    return t;
}

QString TestoAnnotazioniCassaPrev(Valuta imponibile, double percentuale)
{
    // The reader accepts either separator, but the stored form uses the comma, so a point is
    // replaced.
    const QString importo = imponibile.testo(2).replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("<IC") + importo + QStringLiteral("><PC") + ValoreTagPercentuale(percentuale)
           + QLatin1Char('>');
}

// The setting holds the percentage itself, not hundredths, so nothing is divided here. The
// fallback text "4" stands for 4 per cent.
double PercentualeRitenutaStandard(DatabaseAzienda &db)
{
    return numeroTagRitenuta(LeggiRiferimento(db, NomePercentualeRitenutaStandard, QStringLiteral("4")));
}

// Fifteen significant digits hide binary residue, so 11.5 is stored as "11,5" and 20 as "20",
// forms that numeroTagRitenuta reads back. The caller must check the result, which is that of the
// write.
bool ScriviPercentualeRitenutaStandard(DatabaseAzienda &db, double percentuale)
{
    // Plain text with the decimal comma, as the setting has always been written.
    return ScriviRiferimento(db,
                             NomePercentualeRitenutaStandard,
                             QString::number(percentuale, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// The option is on for "1" alone, blanks around it allowed. Any other stored text counts as off.
bool GestioneCassaPrevidenza(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, QStringLiteral("Documenti - Gestione cassa previdenza"), QStringLiteral("0")).trimmed()
           == QLatin1String("1");
}

Valuta ImponibileRitenutaProposto(const TotaliDocumento &totali)
{
    Valuta v;
    // Each figure becomes a Valuta before it is added, so the sum runs on fixed-point amounts and
    // gathers no binary error from slot to slot.
    for (const SlotIvaDocumento &s : totali.tabella)
        v += Valuta::daDouble(s.spese) + Valuta::daDouble(s.imponibile3);
    return v + totali.bolli;
}

const QStringList &TipologieRitenuta()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The first four characters are the code. In the first entry they are blanks,
    // which CodiceVoce trims to an empty code, and TestoRiferimentoRitenuta then omits the tag.
    static const QStringList l = {QStringLiteral("     - Non definito"),
                                  QStringLiteral("RT01 - Ritenuta a persone fisiche"),
                                  QStringLiteral("RT02 - Ritenuta a persone giuridiche"),
                                  QStringLiteral("RT03 - Contributo INPS"),
                                  QStringLiteral("RT04 - Contributo ENASARCO"),
                                  QStringLiteral("RT05 - Contributo ENPAM"),
                                  QStringLiteral("RT06 - Altro contributo previdenziale")};
    return l;
}

QStringList CausaliPagamento(bool fatturaElettronica)
{
    QStringList l;
    // One pass over the table serves both windows and keeps its order. "M1", for instance, is
    // skipped for the older list and taken for the e-invoice one.
    for (const VoceCausaleRitenuta &v : CausaliRitenuta)
        if (fatturaElettronica ? v.fe : v.vecchia)
            l << QString::fromUtf8(v.testo);
    return l;
}

// The width must suit the list: 4 for the withholding types and 2 for the causals, where "A - ..."
// gives "A " and then "A", and "L1 - ..." gives "L1".
QString CodiceVoce(const QString &voce, int caratteri)
{
    return voce.left(caratteri).trimmed();
}
