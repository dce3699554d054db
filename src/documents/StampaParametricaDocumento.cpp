/*
 * Turns a document and its totals into lists of named values and draws them where a stored layout
 * places those names. A document type gives a family, the family and the causale give a layout
 * name, and the drawing function checks that layout and its fonts before it puts anything on the
 * page. The run then loads the layout, limits a copy of the values object to the names placed
 * there, and draws the heading, the body rows line by line and the closing values. A value whose
 * name the layout doesn't place is dropped without a message, and a name that gets no value leaves
 * its place blank. The family decides which names exist at all, so the catalogue of names must
 * change together with the methods that add the values. Page number, line count and body height
 * belong to one run and are shared by its drawing steps.
 */
#include "documents/StampaParametricaDocumento.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/ComandoStampa.h"
#include "documents/DisegnoDocumento.h"
#include "documents/LettureDocumento.h"
#include "documents/RitenuteDocumento.h"
#include "documents/ScadenzeDocumento.h"
#include "printing/DocumentoStampa.h"
#include "printing/StampaTesto.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"
#include "rules/GenerazioneScadenze.h"
#include "rules/LottiMagazzino.h"

#include <memory>

namespace stampa_parametrica_documento {

using Fam = FamigliaStampaParametrica;

// Trims before aligning, so blanks stored around the text don't count towards the n columns.
QString aDestra(const QString &t, int n)
{
    QString s = t.trimmed();
    return AllineaTestoDestra(s, n);
}

// The left-aligned counterpart of aDestra(), with the same trim first: leading blanks in the
// stored text would otherwise push it to the right.
QString aSinistra(const QString &t, int n)
{
    QString s = t.trimmed();
    return AllineaTestoSinistra(s, n);
}

// Made to be appended to a number: series " A " gives "/A", so number 12 prints as "12/A", while a
// blank series gives an empty string and leaves "12".
QString parteSerie(const QString &serie)
{
    const QString s = serie.trimmed();
    return s.isEmpty() ? QString() : QStringLiteral("/") + s;
}

// Post code, " - " (three blanks without one) and the town.
QString capLocalita(const QString &cap, const QString &localita)
{
    // Blanks are ignored in the test but kept in the result, so callers that want a tidy code trim
    // it first. "20100" and "Milano" give "20100 - Milano"; an empty code gives three blanks and
    // the town.
    return cap + (cap.trimmed().isEmpty() ? QStringLiteral("   ") : QStringLiteral(" - ")) + localita;
}

// "MI" gives "(MI)". A blank province gives one blank rather than an empty string, and callers
// append the result as it is.
QString provinciaTraParentesi(const QString &provincia)
{
    const QString p = provincia.trimmed();
    return p.isEmpty() ? QStringLiteral(" ") : QLatin1Char('(') + p + QLatin1Char(')');
}

// An exact comparison: trimming and upper case are up to the caller, and riga() treats quotes
// differently from the other families here.
bool codiceSpeciale(const QString &codice)
{
    return codice == QLatin1String("-D") || codice == QLatin1String("-F") || codice == QLatin1String("-M");
}

// Not the same set as codiceSpeciale(): "-C" counts here but not there, "-F" and "-M" the other
// way round, and "-D" is in both. Blanks and case are ignored.
bool rigaDescrittiva(const RigaDocumento &r)
{
    const QString c = r.articolo.trimmed().toUpper();
    return c == QLatin1String("-D") || c == QLatin1String("-C");
}

// The first character of the VAT code decides: 8 or 9 marks a gift row. riga() then tells the two
// digits apart, and zero from non-zero rates, to choose the wording.
bool rigaOmaggio(const QString &codiceIva)
{
    const QString c = codiceIva.trimmed();
    return c.startsWith(QLatin1Char('8')) || c.startsWith(QLatin1Char('9'));
}

// Rounds and pads to three digits, so 4 becomes "004" and 22 becomes "022". The closing compares
// this text with the stamp-duty code, so both sides must keep the same padded form.
QString codiceIva3(double codice)
{
    return QStringLiteral("%1").arg(qRound(codice), 3, 10, QLatin1Char('0'));
}

// Each discount applies to what the previous one left, with no rounding in between: 100 with 10
// and 5 goes to 90 and then 85.5, not 85. A zero changes nothing and a negative discount raises
// the value.
double scontiACascata(double v, std::initializer_list<double> sconti)
{
    for (double s : sconti)
        v *= 1 - s / 100;
    return v;
}

// The value as the document's "Flag mezzo" box shows it: empty when neither a code nor a value.
QString testoFlagMezzo(const TestataDocumento &t)
{
    // A zero value with a code present gives "0", not an empty string. chiusura() depends on that
    // difference: outside the DDT, "0" prints the departure time and date and an empty flag prints
    // neither.
    if (t.codMezzo.trimmed().isEmpty() && t.mezzoTrasporto == 0)
        return {};
    return QString::number(qRound(t.mezzoTrasporto));
}

// "Libero1..." to "Libero10...".
QStringList numerati(const QString &modello)
{
    // riga() hands these names to serve(), so the registry behind a group of ten free fields is
    // read when at least one of the ten is placed.
    QStringList l;
    for (int i = 1; i <= 10; ++i)
        l << modello.arg(i);
    return l;
}

// Appends without looking for an earlier entry of the same name. The list order is the drawing
// order, and a name added twice would be drawn twice in the same place.
void aggiungiCampo(CampiValori &c, const QString &nome, const QVariant &valore)
{
    c.append({nome, valore});
}

} // namespace stampa_parametrica_documento

using namespace stampa_parametrica_documento;

// The comparison is exact, upper case and blanks included. An unknown type gives no family rather
// than a default one, so the caller has to test the result before using it.
std::optional<FamigliaStampaParametrica> FamigliaDaTipoDocumento(const QString &docVe)
{
    if (docVe == QLatin1String("FATTURA") || docVe == QLatin1String("FATTURA ACCOMPAGNATORIA")
        || docVe == QLatin1String("FATTURA DIFFERITA") || docVe == QLatin1String("NOTA CREDITO"))
        return Fam::Fattura;
    if (docVe == QLatin1String("ORDINE") || docVe == QLatin1String("IMPEGNO"))
        return Fam::OrdineImpegno;
    if (docVe == QLatin1String("DDT"))
        return Fam::Ddt;
    if (docVe == QLatin1String("PREVENTIVO") || docVe == QLatin1String("OFFERTA"))
        return Fam::Preventivo;
    return std::nullopt;
}

// Quotes share the value 2 with orders. The last return covers a value outside the enumerators,
// since the switch has no default branch.
int TipoStampaFamiglia(FamigliaStampaParametrica f)
{
    switch (f) {
    case Fam::Ddt:
        return 0;
    case Fam::Fattura:
        return 1;
    case Fam::OrdineImpegno:
    case Fam::Preventivo:
        return 2;
    }
    return 2;
}

// Picks the layout name in three steps: the requested name, which counts for quotes alone; then
// the name tied to the causale; then a fixed name by document type. An "ORDINE" whose causale has
// no layout therefore ends with "ORDINE", whatever was passed as the request.
QString NomeStampaParametricaDocumento(DatabaseAzienda &db,
                                       FamigliaStampaParametrica f,
                                       const QString &docVe,
                                       const QString &causale,
                                       const QString &richiesta)
{
    if (f == Fam::Preventivo && !richiesta.isEmpty())
        return richiesta;
    const QString nome = GetNomeStampaParametricaCausale(db, causale);
    // Blanks alone count as no name, but a real name is returned as stored, without trimming.
    if (!nome.trimmed().isEmpty())
        return nome;
    switch (f) {
    case Fam::Fattura:
        // Deferred invoices and credit notes share "FATTURA_IMM" with the plain invoice; the
        // accompanying invoice is the one type with a default of its own.
        return docVe == QLatin1String("FATTURA ACCOMPAGNATORIA") ? QStringLiteral("FATTURA_ACC")
                                                                 : QStringLiteral("FATTURA_IMM");
    case Fam::OrdineImpegno:
        return docVe == QLatin1String("ORDINE") ? QStringLiteral("ORDINE") : QStringLiteral("IMPEGNO");
    case Fam::Ddt:
        return QStringLiteral("DDT");
    case Fam::Preventivo:
        return docVe == QLatin1String("PREVENTIVO") ? QStringLiteral("PREVENTIVO") : QStringLiteral("OFFERTA");
    }
    return {};
}

// An empty result means the layout can be drawn; otherwise it is the message for the user.
// Existence is tested first, so that a missing layout gets its own message instead of the one
// about body lines.
QString VerificaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa)
{
    if (!EsisteStampaParametrica(db, nomeStampa))
        return QStringLiteral("La stampa parametrica '") + nomeStampa + QStringLiteral("' è inesistente.");
    // Corpo::linea() starts a new page when the incremented line count exceeds this value. With 0
    // the first increment gives 1 > 0, and so does each one after it, hence the refusal here.
    if (GetValoreStampaParametrica(db, nomeStampa, QStringLiteral("RigheCorpo"), 0).toInt() <= 0)
        return QStringLiteral("La stampa parametrica '") + nomeStampa
               + QStringLiteral("' ha 'RigheCorpo' (righe del corpo per pagina) a 0: ogni riga starebbe su una pagina "
                                "a sé. Indicare nel disegno della stampa quante righe di corpo stanno in una pagina.");
    return {};
}

QString MessaggioFontNonSupportato()
{
    return QStringLiteral("Utilizzato FONT/CARATTERE non supportato dalla stampante.");
}

// ---- The values --------------------------------------------------------------------------

CampiStampaParametrica::CampiStampaParametrica(DatabaseAzienda &db,
                                               FamigliaStampaParametrica famiglia,
                                               const Documento &documento,
                                               const TotaliDocumento &totali,
                                               const QString &testoLibero)
    : m_db(db)
    , m_famiglia(famiglia)
    , m_doc(documento)
    , m_totali(totali)
{
    leggi(testoLibero);
}

// Reads what stays the same for the whole document: the company record and two settings of the
// counterpart. When the company table yields no record, m_azienda keeps its initial values and the
// printing goes on.
void CampiStampaParametrica::leggi(const QString &testoLibero)
{
    m_testoLibero = testoLibero;
    if (const auto r = RicercaChiave::primoRecord(m_db,
                                                  QStringLiteral("Tabella Azienda"),
                                                  {QStringLiteral("Ragione Sociale"),
                                                   QStringLiteral("Rappresentante Azienda"),
                                                   QStringLiteral("Indirizzo"),
                                                   QStringLiteral("Cap"),
                                                   QStringLiteral("Citta"),
                                                   QStringLiteral("Provincia"),
                                                   QStringLiteral("Partita Iva"),
                                                   QStringLiteral("Codice Fiscale"),
                                                   QStringLiteral("Telefono"),
                                                   QStringLiteral("Fax"),
                                                   QStringLiteral("NOTE")})) {
        // Filled by position: VT(0) to VT(10) follow the column list above, and the values follow
        // the member order of the company struct. A column added or moved in one place must be
        // added or moved in the others.
        m_azienda = {r->VT(0).trimmed(),
                     r->VT(1).trimmed(),
                     r->VT(2).trimmed(),
                     r->VT(3).trimmed(),
                     r->VT(4).trimmed(),
                     r->VT(5).trimmed(),
                     r->VT(6).trimmed(),
                     r->VT(7).trimmed(),
                     r->VT(8).trimmed(),
                     r->VT(9).trimmed(),
                     r->VT(10).trimmed()};
    }
    const TestataDocumento &t = m_doc.testata;
    // Kept as members because the first is tested for every row and the second decides whether
    // prices show on a DDT.
    m_noCodiceArticolo = IsNoStampaCodiceArticoloCliFor(m_db, t.tipoCliFor, t.controparte.trimmed());
    m_stampaPrezziDdt = IsStampaPrezziInDDTCliFor(m_db, t.tipoCliFor, t.controparte.trimmed());
}

// Once a set is given, serve() answers by it and riga() skips registry reads for names outside it.
// Dropping the stored heading makes the next testata() build it again.
void CampiStampaParametrica::limitaA(const QSet<QString> &nomi)
{
    m_richiesti = nomi;
    m_testata.reset();
}

// True when at least one of the names is wanted. No limit and an empty limit are opposites:
// without a set everything is wanted, with an empty set nothing is.
bool CampiStampaParametrica::serve(std::initializer_list<QString> nomi) const
{
    if (!m_richiesti)
        return true;
    for (const QString &n : nomi)
        if (m_richiesti->contains(n))
            return true;
    return false;
}

// The same rule for lists built at run time, such as those from numerati().
bool CampiStampaParametrica::serve(const QStringList &nomi) const
{
    if (!m_richiesti)
        return true;
    for (const QString &n : nomi)
        if (m_richiesti->contains(n))
            return true;
    return false;
}

// Whatever is not "F" or "f" counts as a customer, an empty type included, so the lookups given
// this value receive either "F" or "C".
QString CampiStampaParametrica::tipoCliFor() const
{
    return m_doc.testata.tipoCliFor.toUpper() == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
}

// Prices can be hidden on a DDT alone, and there the counterpart's setting read by leggi()
// decides.
bool CampiStampaParametrica::prezziVisibili() const
{
    return m_famiglia != Fam::Ddt || m_stampaPrezziDdt;
}

QString CampiStampaParametrica::importo(Valuta v) const
{
    return FormattaImporto(v, m_doc.testata.valuta);
}

// A plain number first becomes an amount in the document's currency through ImportoDocumento and
// is then formatted like the overload above. Sums of doubles should take this way rather than be
// formatted directly.
QString CampiStampaParametrica::importo(double v) const
{
    return FormattaImporto(ImportoDocumento(v, m_doc.testata.valuta), m_doc.testata.valuta);
}

// Prices skip ImportoDocumento and pass an extra argument to the formatter, so this is not
// interchangeable with importo(). Net prices after discounts go through here too.
QString CampiStampaParametrica::prezzo(double v) const
{
    return FormattaImporto(Valuta::daDouble(v), m_doc.testata.valuta, true);
}

// Corpo::linea() draws this on the page that has just filled up, before it opens the next one.
QString CampiStampaParametrica::testoSegue() const
{
    return m_famiglia == Fam::Preventivo ? QStringLiteral(" Segue ->") : QStringLiteral(" Segue --->");
}

QString CampiStampaParametrica::descrizioneEstesa(const RigaDocumento &r) const
{
    return GetDescrizioneEstesa(m_db, r.articolo);
}

CampiValori CampiStampaParametrica::testata(int pagina) const
{
    // The registries are read for the first page only: the later pages differ in their number
    // and lack the archive code.
    if (!m_testata)
        m_testata = campiTestata();
    // The page number is changed in a copy, so the stored heading can serve the following pages
    // unchanged.
    CampiValori c = *m_testata;
    for (CampoValore &cv : c)
        if (cv.nome == QLatin1String("NumeroPagina"))
            cv.valore = pagina;
    const TestataDocumento &t = m_doc.testata;
    // Put at the front of the list, hence drawn before the other heading fields. Later pages have
    // no entry of this name, so its place stays blank there.
    if (pagina == 1)
        c.prepend({QStringLiteral("CodiceDocArchivioOttico"),
                   GetCodiceDocumentoArchivioOttico(t.tipoDocumento, t.data, t.serie, QString::number(t.numero))});
    return c;
}

CampiValori CampiStampaParametrica::campiTestata() const
{
    // A placeholder: testata() overwrites the NumeroPagina entry in its copy on every call, page 1
    // included, so this 2 is not what gets printed.
    const int pagina = 2;
    const TestataDocumento &t = m_doc.testata;
    const bool fattura = m_famiglia == Fam::Fattura, ordine = m_famiglia == Fam::OrdineImpegno,
               ddt = m_famiglia == Fam::Ddt, preventivo = m_famiglia == Fam::Preventivo;
    const QString tipo = tipoCliFor();
    const QString codice = t.controparte.trimmed();
    CampiValori c;

    const Azienda &a = m_azienda;
    aggiungiCampo(c, QStringLiteral("RagioneSocialeAzienda"), a.ragioneSociale);
    aggiungiCampo(c, QStringLiteral("RappresentanteAzienda"), a.rappresentante);
    aggiungiCampo(c, QStringLiteral("IndirizzoAzienda"), a.indirizzo);
    aggiungiCampo(c,
                  QStringLiteral("LocalitàAzienda"),
                  a.cap + QStringLiteral(" - ") + a.citta + QStringLiteral(" (") + a.provincia + QLatin1Char(')'));
    aggiungiCampo(c, QStringLiteral("PartitaIvaAzienda"), a.partitaIva);
    aggiungiCampo(c, QStringLiteral("CodiceFiscaleAzienda"), a.codiceFiscale);
    aggiungiCampo(c, QStringLiteral("TelefonoAzienda"), a.telefono);
    aggiungiCampo(c, QStringLiteral("FaxAzienda"), a.fax);
    aggiungiCampo(c, QStringLiteral("NoteAzienda"), a.note);

    aggiungiCampo(c, QStringLiteral("Deposito"), t.deposito.trimmed());
    aggiungiCampo(c, QStringLiteral("DesDeposito"), GetDescrizioneDeposito(m_db, t.deposito).trimmed());
    aggiungiCampo(c, QStringLiteral("IndirizzoDeposito"), GetIndirizzoDeposito(m_db, t.deposito));
    aggiungiCampo(c, QStringLiteral("LocalitàDeposito"), GetLocalitaDeposito(m_db, t.deposito));
    aggiungiCampo(c, QStringLiteral("ProvinciaDeposito"), GetProvinciaDeposito(m_db, t.deposito));
    aggiungiCampo(c, QStringLiteral("CapDeposito"), GetCapDeposito(m_db, t.deposito));

    // The counterpart.
    const QString ragione2 = GetRagioneSociale2CliFor(m_db, codice, tipo);
    // Built once because two fields use it: the locality on its own and the last line of the
    // address block below.
    const QString localita = capLocalita(t.cap.trimmed(), t.localita)
                             + (t.provincia.isEmpty() ? QStringLiteral(" ")
                                                      : QLatin1Char('(') + t.provincia + QLatin1Char(')'));
    aggiungiCampo(c, QStringLiteral("CodiceCliente"), codice);
    aggiungiCampo(c, QStringLiteral("RagioneSociale"), t.ragioneSociale);
    aggiungiCampo(c, QStringLiteral("RagioneSociale2"), ragione2);
    aggiungiCampo(c, QStringLiteral("IndirizzoCliente"), t.indirizzo);
    aggiungiCampo(c, QStringLiteral("LocalitàCliente"), localita);
    // One value of several lines, separated by CR and LF. The second company name takes its line
    // break with it, so without one the block has three lines and no gap in the middle.
    aggiungiCampo(c,
                  QStringLiteral("RagioneSocialeIndirizzoCliFor"),
                  t.ragioneSociale + QStringLiteral("\r\n")
                      + (ragione2.isEmpty() ? QString() : ragione2 + QStringLiteral("\r\n")) + t.indirizzo
                      + QStringLiteral("\r\n") + localita);
    ContattiCliFor contatti;
    GetContattiCliFor(m_db, codice, t.tipoCliFor, contatti);
    aggiungiCampo(c, QStringLiteral("TelefonoCliente"), contatti.telefono.trimmed());
    aggiungiCampo(c, QStringLiteral("Telefono2Cliente"), contatti.telefono2.trimmed());
    aggiungiCampo(c, QStringLiteral("FaxCliente"), contatti.fax.trimmed());
    aggiungiCampo(c, QStringLiteral("Fax2Cliente"), contatti.fax2.trimmed());
    aggiungiCampo(c, QStringLiteral("CellulareCliente"), contatti.cellulare.trimmed());
    aggiungiCampo(c, QStringLiteral("ContattoCliente"), contatti.contatto.trimmed());
    aggiungiCampo(c, QStringLiteral("WebCliente"), contatti.sitoWeb.trimmed());
    aggiungiCampo(c, QStringLiteral("EmailCliente"), contatti.email.trimmed());
    QStringList liberi;
    GetCampiLiberiCliFor(m_db, tipo, codice, liberi);
    // value(i) gives an empty string past the end of the list, so all ten fields exist even when
    // the registry returned fewer.
    for (int i = 0; i < 10; ++i)
        aggiungiCampo(c, QStringLiteral("Libero%1CliFor").arg(i + 1), liberi.value(i));

    // Mailing address.
    if (!ddt) {
        aggiungiCampo(c, QStringLiteral("DescrizioneRecapito"), DescrDestinazione(m_db, tipo, codice, t.codiceRecapito));
        aggiungiCampo(c, QStringLiteral("IndirizzoRecapito"), t.indirizzoRecapito);
        // Spacing depends on the family: invoices give "20100 - Milano(MI)", orders and quotes
        // "20100 - Milano (MI)". With no province, invoices end in one blank and the others in
        // two.
        aggiungiCampo(c,
                      QStringLiteral("LocalitàRecapito"),
                      capLocalita(t.capRecapito.trimmed(), t.localitaRecapito)
                          + (fattura ? QString() : QStringLiteral(" ")) + provinciaTraParentesi(t.provinciaRecapito));
        // Quotes have a mailing address but no nation for it; the catalogue leaves the two names
        // out for them as well.
        if (fattura || ordine) {
            const QString nazione = NazioneDestinazione(m_db, tipo, codice, t.codiceRecapito);
            aggiungiCampo(c, QStringLiteral("CodNazioneRecapito"), nazione);
            aggiungiCampo(c, QStringLiteral("DesNazioneRecapito"), GetDescrizioneNazione(m_db, nazione));
        }
    }

    // Destination: "Idem" alone when there is none.
    if (t.codiceDestinazione.trimmed().isEmpty()) {
        // None of the other destination fields is added in this branch, so their places in the
        // layout stay blank instead of repeating the customer's address.
        aggiungiCampo(c, QStringLiteral("DescrizioneDestinazione"), QStringLiteral("Idem"));
    } else {
        aggiungiCampo(c,
                      QStringLiteral("DescrizioneDestinazione"),
                      DescrDestinazione(m_db, tipo, codice, t.codiceDestinazione));
        aggiungiCampo(c, QStringLiteral("IndirizzoDestinazione"), t.indirizzoDestinazione.trimmed());
        QString luogo = capLocalita(t.capDestinazione, t.localitaDestinazione.trimmed());
        if (fattura)
            luogo += QStringLiteral(" (") + t.provinciaDestinazione + QLatin1Char(')');
        else
            luogo += QLatin1Char(' ') + provinciaTraParentesi(t.provinciaDestinazione);
        aggiungiCampo(c, QStringLiteral("LocalitàDestinazione"), luogo);
        // The nation of the destination is left out for quotes, in step with the catalogue, which
        // offers these two names to the other families.
        if (!preventivo) {
            const QString nazione = NazioneDestinazione(m_db, tipo, codice, t.codiceDestinazione);
            aggiungiCampo(c, QStringLiteral("CodNazioneDestinazione"), nazione);
            aggiungiCampo(c, QStringLiteral("DesNazioneDestinazione"), GetDescrizioneNazione(m_db, nazione));
        }
        aggiungiCampo(c,
                      QStringLiteral("TelefonoDestinazione"),
                      TelefonoDestinazione(m_db, tipo, codice, t.codiceDestinazione));
        aggiungiCampo(c, QStringLiteral("FaxDestinazione"), FaxDestinazione(m_db, tipo, codice, t.codiceDestinazione));
    }

    // The transport document a quote, order or invoice refers to.
    if (!ddt) {
        // The condition reads as "invoice and number zero": such an invoice leaves the number
        // blank, while an order or quote prints "0". The series part is appended in both cases, so
        // number 12 of series B gives "12/B".
        const QString numero = fattura && t.numeroDDT == 0 ? QString() : QString::number(t.numeroDDT);
        aggiungiCampo(c, QStringLiteral("NumeroDDT"), numero + parteSerie(t.serieDDT));
        // With no valid date the field is not added at all, so nothing is drawn in its place.
        if (t.dataDDT.isValid())
            aggiungiCampo(c, QStringLiteral("DataDDT"), TestoData(t.dataDDT));
    }

    QString codiceNazione, desNazione, iso;
    GetNazioneCliFor(m_db, tipo, codice, codiceNazione, desNazione, iso);
    aggiungiCampo(c, QStringLiteral("CodNazione"), codiceNazione);
    aggiungiCampo(c, QStringLiteral("DesNazione"), desNazione);
    aggiungiCampo(c, QStringLiteral("CodIsoNazione"), iso);
    aggiungiCampo(c, QStringLiteral("PartitaIvaCliente"), t.partitaIva.trimmed());
    // The country prefix depends on the VAT number: "IT" and "01234567890" join to
    // "IT01234567890", but without a number the field is empty rather than a bare "IT".
    aggiungiCampo(c,
                  QStringLiteral("PartitaIvaClienteCodiceISO"),
                  t.partitaIva.trimmed().isEmpty() ? QString() : iso.trimmed() + t.partitaIva.trimmed());
    aggiungiCampo(c, QStringLiteral("CodiceFiscaleCliente"), t.codiceFiscale.trimmed());

    const QString &docVe = t.tipoDocumento;
    if (fattura) {
        // The starting label stands for the plain "FATTURA"; the tests below replace it for the
        // other three types of the family.
        QString tipoDoc = QStringLiteral("Fattura immediata");
        if (docVe == QLatin1String("NOTA CREDITO"))
            tipoDoc = QStringLiteral("Nota di credito");
        else if (docVe == QLatin1String("FATTURA DIFFERITA"))
            tipoDoc = QStringLiteral("Fattura differita");
        else if (docVe == QLatin1String("FATTURA ACCOMPAGNATORIA"))
            tipoDoc = QStringLiteral("Fattura accompagnatoria");
        aggiungiCampo(c, QStringLiteral("TipoDocumento"), tipoDoc);
    } else if (ordine) {
        aggiungiCampo(c,
                      QStringLiteral("TipoDocumento"),
                      docVe == QLatin1String("ORDINE")    ? QStringLiteral("Ordine a fornitore")
                      : docVe == QLatin1String("IMPEGNO") ? QStringLiteral("Impegno da cliente")
                                                          : QString());
    } else if (preventivo) {
        // "PREVENTIVO" and "OFFERTA" print the same label, although their default layouts differ.
        // A DDT gets no TipoDocumento entry from this chain.
        aggiungiCampo(c, QStringLiteral("TipoDocumento"), QStringLiteral("Offerta"));
    }
    aggiungiCampo(c, QStringLiteral("NumeroDocumento"), QString::number(t.numero) + parteSerie(t.serie));
    aggiungiCampo(c, QStringLiteral("DataDocumento"), TestoData(t.data));
    aggiungiCampo(c, QStringLiteral("NumeroPagina"), pagina);

    if (ddt) {
        // For a DDT the transport reason and means belong to the heading and repeat on every page.
        // The other families receive DesCausaleTrasporto and DesMezzo from chiusura() instead, on
        // the last page.
        aggiungiCampo(c,
                      QStringLiteral("CausaleTrasporto"),
                      t.codCausaleTrasporto + QLatin1Char(' ') + t.desCausaleTrasporto);
        aggiungiCampo(c, QStringLiteral("DesCausaleTrasporto"), t.desCausaleTrasporto);
        aggiungiCampo(c, QStringLiteral("CodicePagamento"), t.codicePagamento.trimmed());
        aggiungiCampo(c, QStringLiteral("DesMezzo"), t.desMezzo);
    }
    aggiungiCampo(c,
                  QStringLiteral("Pagamento"),
                  t.codicePagamento.trimmed() + QLatin1Char(' ') + t.descrizionePagamento.trimmed());
    aggiungiCampo(c, QStringLiteral("DesPagamento"), t.descrizionePagamento.trimmed());

    // Slashes appear only where an agency part follows. Codes "10" and "20" with descriptions "B"
    // and "Ag" give "10/20 B/Ag"; without an agency the result is "10 B".
    QString banca = t.codiceBanca.trimmed();
    if (!t.codiceAgenzia.trimmed().isEmpty())
        banca += QLatin1Char('/');
    banca += t.codiceAgenzia.trimmed() + QLatin1Char(' ') + t.descrizioneBanca.trimmed();
    if (!t.descrizioneAgenzia.trimmed().isEmpty())
        banca += QLatin1Char('/');
    banca += t.descrizioneAgenzia.trimmed();
    aggiungiCampo(c, QStringLiteral("Banca"), banca);
    DatiBancaCliente bancaCliente;
    GetDatiBancaCliente(m_db, t.codiceBanca.trimmed(), t.codiceAgenzia.trimmed(), bancaCliente);
    aggiungiCampo(c, QStringLiteral("Codice BIC clifor"), bancaCliente.bic);
    aggiungiCampo(c, QStringLiteral("Libero1BancaCliFor"), bancaCliente.libero1);
    aggiungiCampo(c, QStringLiteral("Libero2BancaCliFor"), bancaCliente.libero2);
    aggiungiCampo(c, QStringLiteral("CodiceIBANclifor"), GetIBANBBANCliFor(m_db, tipo, codice).trimmed());

    if (ddt) {
        // The agent's code is given for a DDT alone, together with the full name; the other
        // families get the name cut to 21 characters.
        aggiungiCampo(c, QStringLiteral("CodAgente"), t.agente);
        aggiungiCampo(c, QStringLiteral("RagAgente"), t.ragioneAgente);
    } else {
        aggiungiCampo(c, QStringLiteral("RagAgente"), t.ragioneAgente.left(21));
    }
    aggiungiCampo(c, QStringLiteral("Riferimento"), t.riferimenti);
    aggiungiCampo(c, QStringLiteral("Annotazioni"), t.annotazioni);
    const QString valutaDiConto = Sessione::corrente().azienda.ValutaDiConto;
    // The document's own currency comes first. Without one, the company's account currency
    // supplies a fixed text for "L" or "E"; with another value neither field is added.
    if (!t.valuta.isEmpty()) {
        aggiungiCampo(c, QStringLiteral("Valuta"), t.valuta + QLatin1Char(' ') + t.descrizioneValuta);
        aggiungiCampo(c, QStringLiteral("DesValuta"), t.descrizioneValuta);
    } else if (valutaDiConto == QLatin1String("L")) {
        aggiungiCampo(c, QStringLiteral("Valuta"), QStringLiteral("00 Lire Italiane"));
        aggiungiCampo(c, QStringLiteral("DesValuta"), QStringLiteral("Lire Italiane"));
    } else if (valutaDiConto == QLatin1String("E")) {
        aggiungiCampo(c, QStringLiteral("Valuta"), QStringLiteral("00 EURO"));
        aggiungiCampo(c, QStringLiteral("DesValuta"), QStringLiteral("EURO"));
    }

    QString bancaAzienda, agenziaAzienda;
    // The company bank is looked up through the counterpart. The two codes found here feed the
    // IBAN, the BIC, the description and the locality that follow, so they must be filled before
    // those calls.
    GetBancaAziendaCliForBis(m_db, tipo, codice, bancaAzienda, agenziaAzienda);
    aggiungiCampo(c, QStringLiteral("CodiceIBANazienda"), GetIBANBancaAzienda(m_db, bancaAzienda, agenziaAzienda));
    aggiungiCampo(c, QStringLiteral("Codice BIC azienda"), GetBICBancaAzienda(m_db, bancaAzienda, agenziaAzienda));
    aggiungiCampo(c, QStringLiteral("DesBancaAzienda"), GetDescrizioneBancaAzienda(m_db, bancaAzienda, agenziaAzienda));
    aggiungiCampo(c,
                  QStringLiteral("LocalitaBancaAzienda"),
                  GetLocalitaBancaAzienda(m_db, bancaAzienda, agenziaAzienda));

    aggiungiCampo(c, QStringLiteral("CodCommesso"), t.commesso);
    aggiungiCampo(c, QStringLiteral("DesCommesso"), t.ragioneCommesso);
    ContattiCliFor commesso;
    GetContattiAnagraficaComune(m_db, t.commesso.trimmed(), commesso);
    aggiungiCampo(c, QStringLiteral("TelefonoCommesso"), commesso.telefono);
    aggiungiCampo(c, QStringLiteral("Telefono2Commesso"), commesso.telefono2);
    aggiungiCampo(c, QStringLiteral("FaxCommesso"), commesso.fax);
    aggiungiCampo(c, QStringLiteral("Fax2Commesso"), commesso.fax2);
    aggiungiCampo(c, QStringLiteral("CellulareCommesso"), commesso.cellulare);
    // The box's text: its empty mask when no date was typed.
    aggiungiCampo(c,
                  QStringLiteral("DataDocumentoContr"),
                  t.dataDocControparte.isValid() ? TestoData(t.dataDocControparte) : QStringLiteral("__/__/____"));
    aggiungiCampo(c, QStringLiteral("NumeroDocumentoContr"), t.numeroDocControparte);
    // These texts exist for orders and quotes alone; the catalogue has the matching group under
    // the same condition.
    if (ordine || preventivo) {
        aggiungiCampo(c, QStringLiteral("OFFOggetto"), t.offOggetto);
        aggiungiCampo(c, QStringLiteral("OFFAttenzione"), t.offAttenzione);
        aggiungiCampo(c, QStringLiteral("OFFConsegna"), t.offConsegna);
        aggiungiCampo(c, QStringLiteral("OFFNoteChiusura"), t.offNoteChiusura);
        aggiungiCampo(c, QStringLiteral("OFFNoteApertura"), t.offNoteApertura);
    }
    aggiungiCampo(c, QStringLiteral("PECCliFor"), GetPECCliFor(m_db, t.tipoCliFor, codice));
    aggiungiCampo(c, QStringLiteral("CodiceUnivocoCliFor"), GetCodiceUnivocoPA(m_db, t.tipoCliFor, codice));
    return c;
}

// Gives the values of one body row; family, row kind and price visibility decide which names are
// present. The wrapped "Descrizione" is not among them: Corpo::riga() draws it itself, because it
// may spread over several body lines.
CampiValori CampiStampaParametrica::riga(const RigaDocumento &r) const
{
    const TestataDocumento &t = m_doc.testata;
    const bool preventivo = m_famiglia == Fam::Preventivo, ordine = m_famiglia == Fam::OrdineImpegno;
    const bool prezzi = prezziVisibili();
    const bool descr = rigaDescrittiva(r);
    // Quotes leave the amounts off descriptive rows.
    const bool valori = !(preventivo && descr);
    const QString art = r.articolo.trimmed();
    const QString tipo = tipoCliFor();
    CampiValori c;

    // The code is withheld for the special codes and for counterparts with the no-code setting.
    // Quotes compare the code as stored, the other families after trimming and upper-casing it.
    if (!codiceSpeciale(preventivo ? r.articolo : art.toUpper()) && !m_noCodiceArticolo)
        aggiungiCampo(c, QStringLiteral("CodiceArticolo"), art);
    aggiungiCampo(c, QStringLiteral("UM"), r.unitaMisura.trimmed());
    if (valori)
        aggiungiCampo(c, QStringLiteral("Quantità"), aDestra(FormattaQuantita(r.quantita), 14));
    // Filled by the conversion below and used only when it succeeds. The tests run from left to
    // right, so a row without an article, or a layout without these three names, does not reach
    // the conversion.
    double quantitaAlt = 0, prezzoAlt = 0;
    QString unitaAlt;
    if (!art.isEmpty()
        && serve({QStringLiteral("QuantitàUM2"), QStringLiteral("PrezzoUnitarioUM2"), QStringLiteral("UM2")})
        && ConvertiUnitaMisuraAlternativa(
            m_db, r.articolo, r.quantita, r.unitaMisura, r.prezzo.toDouble(), quantitaAlt, unitaAlt, prezzoAlt)) {
        aggiungiCampo(c, QStringLiteral("QuantitàUM2"), aDestra(FormattaQuantita(quantitaAlt), 14));
        aggiungiCampo(c, QStringLiteral("PrezzoUnitarioUM2"), aDestra(prezzo(prezzoAlt), 13));
        aggiungiCampo(c, QStringLiteral("UM2"), unitaAlt);
    }
    aggiungiCampo(c, QStringLiteral("Colli"), aDestra(FormattaInteroOVuoto(r.colli), 4));
    aggiungiCampo(c, QStringLiteral("PesoNettoUnitarioRiga"), aDestra(FormattaQuantita(r.pesoNetto), 14));
    aggiungiCampo(c, QStringLiteral("PesoLordoUnitarioRiga"), aDestra(FormattaQuantita(r.pesoLordo), 14));
    // The stored weights are per unit, so the row weight is their product with the quantity: 2.5
    // for 4 pieces gives 10. chiusura() sums the same products for the calculated totals.
    aggiungiCampo(c, QStringLiteral("PesoNettoRiga"), aDestra(FormattaQuantita(r.pesoNetto * r.quantita), 14));
    aggiungiCampo(c, QStringLiteral("PesoLordoRiga"), aDestra(FormattaQuantita(r.pesoLordo * r.quantita), 14));

    const double unitario = r.prezzo.toDouble();
    if (prezzi && valori) {
        aggiungiCampo(c, QStringLiteral("PrezzoUnitario"), aDestra(prezzo(unitario), 13));
        // Takes off the two discounts of the row and leaves the document's own discounts out;
        // PrezzoNettoSconti further down includes those as well.
        aggiungiCampo(c,
                      QStringLiteral("PrezzoNettoScontiRiga"),
                      aDestra(prezzo(scontiACascata(unitario, {r.sconto1, r.sconto2})), 13));
        // Discounts of 10 and 5 give "10+5". The sign belongs to the second one, so a row with the
        // second discount alone shows "+5".
        QString sconti;
        if (r.sconto1 != 0)
            sconti = TestoNumero(r.sconto1);
        if (r.sconto2 != 0)
            sconti += QLatin1Char('+') + TestoNumero(r.sconto2);
        aggiungiCampo(c, QStringLiteral("ScontiArticolo"), aSinistra(sconti, 9));
    }
    // Here the test is on "-D" itself, in every family, and not on the quote rule above: a "-C"
    // row of a quote has no price fields but keeps these two.
    if (prezzi && art.toUpper() != QLatin1String("-D")) {
        aggiungiCampo(c, QStringLiteral("ScontoArticolo1"), FormattaNumero(r.sconto1));
        aggiungiCampo(c, QStringLiteral("ScontoArticolo2"), FormattaNumero(r.sconto2));
    }
    // Applies five discounts in turn, the row's two and then the document's three: 100 with 10 on
    // the row and 5 for the customer gives 85.5. Price visibility needs no test, because it can be
    // off on a DDT alone. Orders print this on descriptive rows too.
    if ((preventivo && valori) || ordine)
        aggiungiCampo(
            c,
            QStringLiteral("PrezzoNettoSconti"),
            aDestra(prezzo(scontiACascata(unitario,
                                          {r.sconto1, r.sconto2, t.scontoCliente, t.scontoCliente2, t.scontoPagamento})),
                    13));
    if (prezzi)
        aggiungiCampo(c, QStringLiteral("Civa"), r.codiceIva.trimmed());
    aggiungiCampo(c, QStringLiteral("Lotto"), r.lotto.trimmed());
    // The three lot lookups cost a read for each row, so each is made only when the layout places
    // its name.
    if (serve({QStringLiteral("LottoCreazione")}))
        aggiungiCampo(c, QStringLiteral("LottoCreazione"), GetDataCreazioneLotto(m_db, r.articolo, r.lotto));
    if (serve({QStringLiteral("LottoScadenza")}))
        aggiungiCampo(c, QStringLiteral("LottoScadenza"), GetDataScadenzaLotto(m_db, r.articolo, r.lotto));
    if (serve({QStringLiteral("LottoFornitore")}))
        aggiungiCampo(c, QStringLiteral("LottoFornitore"), GetLottoFornitore(m_db, r.articolo, r.lotto));
    if (!preventivo) {
        aggiungiCampo(c, QStringLiteral("Contropartita"), r.contropartita.trimmed());
        aggiungiCampo(c, QStringLiteral("PercProvvigioni"), TestoNumero(r.provvigione));
        aggiungiCampo(c, QStringLiteral("PercProvvigioniSub"), TestoNumero(r.provvigioneSub));
    }
    // The supplier's own code for the article makes sense with a supplier as counterpart, so the
    // normalised type must be "F" as well as the name being placed.
    if ((ordine || preventivo) && tipo == QLatin1String("F") && serve({QStringLiteral("CodiceRiordino")}))
        aggiungiCampo(c, QStringLiteral("CodiceRiordino"), GetCodiceArticoloFornitore(m_db, r.articolo, t.controparte));
    // Wider than the reorder code above: it applies to customers and suppliers alike, and quotes
    // are the one family without it.
    if (!preventivo && serve({QStringLiteral("CodiceAggiuntivoControparte")}))
        aggiungiCampo(c,
                      QStringLiteral("CodiceAggiuntivoControparte"),
                      GetCodiceArticoloCliFor(m_db, r.articolo, t.tipoCliFor, t.controparte));
    aggiungiCampo(c, QStringLiteral("Libero2MovMag"), r.libero2.trimmed());
    aggiungiCampo(c, QStringLiteral("Libero3MovMag"), r.libero3.trimmed());

    // The amount, or what a gift row is instead.
    if (prezzi) {
        const QString codiceIva = r.codiceIva.trimmed();
        // A gift row prints a wording in place of the amount. This comes before the test for quote
        // descriptive rows, so a gift code prints its wording on those as well.
        if (rigaOmaggio(codiceIva)) {
            // The lookup gets a copy, so the code tested just below stays as it was read from the
            // row.
            QString cod = codiceIva;
            const bool zero = RigaLetta::numeroDaTesto(GetAliquotaIva(m_db, cod)) == 0;
            const bool otto = codiceIva.startsWith(QLatin1Char('8'));
            // Digit and rate give four cases: 8 with rate zero is "Promozioni", 8 with a rate
            // "Omaggi", 9 with rate zero "Sc.Merce", 9 with a rate "Omaggi+IVA".
            aggiungiCampo(c,
                          QStringLiteral("Importo"),
                          aDestra(otto ? (zero ? QStringLiteral("Promozioni") : QStringLiteral("Omaggi"))
                                       : (zero ? QStringLiteral("Sc.Merce") : QStringLiteral("Omaggi+IVA")),
                                  15));
        } else if (valori) {
            aggiungiCampo(c, QStringLiteral("Importo"), aDestra(importo(r.importo), 15));
        }
        // Takes the document's three discounts off the row amount: 200 with 10, 0 and 2 gives 180
        // and then 176.4. Gift rows have no such figure. The result is formatted as a price, not
        // as an amount.
        if ((ordine || (preventivo && valori)) && !rigaOmaggio(codiceIva))
            aggiungiCampo(c,
                          QStringLiteral("ImportoRigoNettoSconti"),
                          aDestra(prezzo(scontiACascata(r.importo.toDouble(),
                                                        {t.scontoCliente, t.scontoCliente2, t.scontoPagamento})),
                                  13));
    }
    // Without a valid date both fields are missing, and so are they for invoices and DDTs.
    if ((ordine || preventivo) && r.dataEvasione.isValid()) {
        aggiungiCampo(c, QStringLiteral("DataEvasione"), TestoData(r.dataEvasione));
        aggiungiCampo(c,
                      QStringLiteral("SettimanaEvasione"),
                      QStringLiteral("%1/%2").arg(GetNumeroSettimana(r.dataEvasione)).arg(r.dataEvasione.year()));
    }

    // One read fills all ten fields, so it is worth making as soon as a single one of them is
    // placed. The lot fields below follow the same rule.
    if (serve(numerati(QStringLiteral("Libero%1Articolo")))) {
        QStringList liberiArticolo;
        GetCampiLiberiArticolo(m_db, r.articolo, liberiArticolo);
        for (int i = 0; i < 10; ++i)
            aggiungiCampo(c, QStringLiteral("Libero%1Articolo").arg(i + 1), liberiArticolo.value(i));
    }
    if (serve(numerati(QStringLiteral("Libero%1Lotto")))) {
        std::array<QString, 10> liberiLotto;
        GetCampiLiberiLotto(m_db, r.articolo, r.lotto, liberiLotto);
        for (int i = 0; i < 10; ++i)
            aggiungiCampo(c, QStringLiteral("Libero%1Lotto").arg(i + 1), liberiLotto.at(size_t(i)));
    }

    // Read only if one of the four names that contain the extended text is placed. Otherwise the
    // string stays empty; the combined values below are still added, but the layout has no place
    // to draw them.
    const QString estesa = serve({QStringLiteral("DescrizioneArticoloEstesa"),
                                  QStringLiteral("Descrizione+DesEstesa"),
                                  QStringLiteral("Descrizione1e2+DesEstesa"),
                                  QStringLiteral("Descrizione1e2+DesEstesaNoCR")})
                               ? descrizioneEstesa(r)
                               : QString();
    const QString d1 = r.descrizione.trimmed(), d2 = r.descrizione2.trimmed();
    // Separates the short description from the extended one in the two combined fields below; the
    // "NoCR" variant uses blanks instead.
    const QString tabCr = QStringLiteral("\t\r");
    aggiungiCampo(c, QStringLiteral("DescrizioneArticoloEstesa"), estesa);
    aggiungiCampo(c, QStringLiteral("Descrizione2"), d2);
    aggiungiCampo(c, QStringLiteral("Descrizione1e2"), d1 + QLatin1Char(' ') + d2);
    // Joined without trimming and without a blank, so padding stored in the two descriptions is
    // kept. The other variants start from the trimmed texts.
    aggiungiCampo(c, QStringLiteral("Descrizione1e2NonRiformattata"), r.descrizione + r.descrizione2);
    aggiungiCampo(c, QStringLiteral("Descrizione+DesEstesa"), d1 + tabCr + estesa);
    aggiungiCampo(c, QStringLiteral("Descrizione1e2+DesEstesa"), d1 + d2 + tabCr + estesa);
    if (serve({QStringLiteral("NoteArticolo")}))
        aggiungiCampo(c, QStringLiteral("NoteArticolo"), GetNoteArticolo(m_db, r.articolo));
    aggiungiCampo(c,
                  QStringLiteral("Descrizione1e2+DesEstesaNoCR"),
                  d1 + QLatin1Char(' ') + d2 + QLatin1Char(' ') + estesa);
    return c;
}

// Gives the values drawn once, after the last row. Expenses, VAT summary, withholdings and
// instalments are skipped for a DDT; totals, transport data and the free text exist for every
// family.
CampiValori CampiStampaParametrica::chiusura() const
{
    const TestataDocumento &t = m_doc.testata;
    const TotaliDocumento &tot = m_totali;
    const bool fattura = m_famiglia == Fam::Fattura, ddt = m_famiglia == Fam::Ddt,
               ordine = m_famiglia == Fam::OrdineImpegno;
    CampiValori c;

    aggiungiCampo(c, QStringLiteral("NoteAggiuntive"), t.noteAggiuntive);
    aggiungiCampo(c, QStringLiteral("TotaleQuantità"), FormattaQuantita(CalcolaTotaleQuantita(m_doc.righe)));
    aggiungiCampo(c, QStringLiteral("TotaleMerce"), aDestra(importo(tot.totaleMerce), 12));

    // Customer and payment discounts joined: a sign only between two of them.
    QString sconti = t.scontoCliente == 0 ? QString() : TestoNumero(t.scontoCliente);
    // Zero discounts are skipped and the sign goes in front of a later one: 10, 5 and -2 give
    // "10+5-2"; 0, 5 and 2 give "5+2". The absolute value keeps a negative discount from printing
    // its sign twice.
    const auto aggiungiSconto = [&](double s) {
        if (s == 0)
            return;
        if (!sconti.isEmpty())
            sconti += s < 0 ? QLatin1Char('-') : QLatin1Char('+');
        sconti += TestoNumero(std::abs(s));
    };
    aggiungiSconto(t.scontoCliente2);
    aggiungiSconto(t.scontoPagamento);
    aggiungiCampo(c, QStringLiteral("ScontiCliPag"), sconti);
    aggiungiCampo(c, QStringLiteral("ScontoCliFor1"), FormattaNumero(t.scontoCliente));
    aggiungiCampo(c, QStringLiteral("ScontoCliFor2"), FormattaNumero(t.scontoCliente2));
    aggiungiCampo(c, QStringLiteral("ScontoPagamento"), FormattaNumero(t.scontoPagamento));
    aggiungiCampo(c, QStringLiteral("ImpNettoOmaggi"), aDestra(importo(CalcolaImponibileNettoOmaggi(m_doc.righe)), 12));
    aggiungiCampo(c, QStringLiteral("NettoMerce"), aDestra(importo(tot.nettoMerce), 12));

    // Used in three places that must agree: the matching VAT slot, the separate line when no slot
    // matches, and the total taxable amount.
    const Valuta bolli = tot.bolli;
    if (!ddt) {
        aggiungiCampo(c, QStringLiteral("SpeseTrasporto"), aDestra(importo(t.speseTrasporto), 13));
        aggiungiCampo(c, QStringLiteral("SpeseAccessorie"), aDestra(importo(t.speseAccessorie), 12));
        aggiungiCampo(c, QStringLiteral("SpeseIncasso"), aDestra(importo(t.speseIncasso), 13));
        aggiungiCampo(c, QStringLiteral("DatiEsenzione"), CercaEsenzione(m_db, t));
        aggiungiCampo(c, QStringLiteral("DatiEsenzioneProtocolloInt"), CercaEsenzioneProtocolloInt(m_db, t));

        // The VAT summary: printed slots numbered from 1 without gaps, the stamp duty in the
        // out-of-scope slot or on a line of its own.
        const QString codiceBolli = GetCodiceIvaArt15(m_db).toString().trimmed();
        const QString codiceBolli3 = codiceBolli.isEmpty() ? QString() : FormattaCodiceIva(codiceBolli);
        // Counts printed slots, not table positions. If the first and third slots are in use,
        // their fields are CIva1 and CIva2, so a layout fills its lines from the top without
        // holes.
        int n = 1;
        QString note;
        bool bolliStampati = false;
        for (const SlotIvaDocumento &s : tot.tabella) {
            if (s.libero())
                continue;
            const QString cod = codiceIva3(s.codice);
            const QString num = QString::number(n);
            aggiungiCampo(c, QStringLiteral("CIva") + num, aDestra(cod, 3));
            // Lookups work on k, which is set again from the slot's code before each further call.
            // Each lookup therefore starts from the same code, whatever the previous one did to
            // its argument.
            QString k = cod;
            const QString nota = GetNotaDocumentiIva(m_db, k);
            // Each note ends with a line break; the trim at the NoteIVA field removes the last
            // one.
            if (!nota.isEmpty())
                note += nota + QStringLiteral("\r\n");
            // A zero rate prints the description of the code where a percentage would stand, and
            // gets no ImpostaIva entry, so the tax column stays blank on that line.
            if (s.aliquota == 0) {
                Valuta spese = Valuta::daDouble(s.spese);
                Valuta impon = Valuta::daDouble(s.spese + s.imponibile3);
                // The slot with the stamp-duty code absorbs the duty in both figures: expenses 0,
                // taxable 100 and duty 2 print as 2 and 102. The flag then keeps the duty from
                // getting a second line after the loop.
                if (!codiceBolli3.isEmpty() && cod == codiceBolli3) {
                    spese += bolli;
                    impon += bolli;
                    bolliStampati = true;
                }
                aggiungiCampo(c, QStringLiteral("SpeseIva") + num, aDestra(importo(spese), 8));
                aggiungiCampo(c, QStringLiteral("ImponIva") + num, aDestra(importo(impon), 12));
                k = cod;
                const QString descrizione = GetDescrizioneIva(m_db, k);
                k = cod;
                const QString estesa = GetDescrizioneIvaEstesa(m_db, k);
                aggiungiCampo(c, QStringLiteral("PercIva") + num, descrizione);
                // The extended text falls back on the short description, so the place isn't left
                // blank for codes without one.
                aggiungiCampo(c, QStringLiteral("PercIvaDesEstesa") + num, estesa.isEmpty() ? descrizione : estesa);
            } else {
                aggiungiCampo(c, QStringLiteral("SpeseIva") + num, aDestra(importo(s.spese), 8));
                // Expenses are part of the printed taxable amount: expenses 10 and goods 200 give
                // 210.
                aggiungiCampo(c, QStringLiteral("ImponIva") + num, aDestra(importo(s.spese + s.imponibile3), 12));
                aggiungiCampo(c, QStringLiteral("PercIva") + num, aDestra(TestoNumero(s.aliquota), 12));
                aggiungiCampo(c, QStringLiteral("PercIvaDesEstesa") + num, aDestra(TestoNumero(s.aliquota), 12));
                aggiungiCampo(c, QStringLiteral("ImpostaIva") + num, aDestra(importo(s.iva), 12));
            }
            // Reached by printed slots only, because free ones leave the loop body earlier; this
            // is what keeps the numbering without gaps.
            ++n;
        }
        aggiungiCampo(c, QStringLiteral("NoteIVA"), note.trimmed());
        // The duty gets its own line when no printed slot took it and it isn't zero. By now n is
        // one past the last printed slot, so after three slots the line uses the fields ending in
        // 4. It has no expense or tax entry.
        if (!bolliStampati && !bolli.zero()) {
            const QString num = QString::number(n);
            aggiungiCampo(c, QStringLiteral("CIva") + num, codiceBolli);
            aggiungiCampo(c, QStringLiteral("ImponIva") + num, aDestra(importo(bolli), 12));
            QString k = codiceBolli3;
            const QString descrizione = GetDescrizioneIva(m_db, k);
            k = codiceBolli3;
            const QString estesa = GetDescrizioneIvaEstesa(m_db, k);
            aggiungiCampo(c, QStringLiteral("PercIva") + num, descrizione);
            aggiungiCampo(c, QStringLiteral("PercIvaDesEstesa") + num, estesa.isEmpty() ? descrizione : estesa);
        }
        // Sums the slots as doubles and converts the sum once, so the total doesn't collect a
        // rounding for each slot. The duty is added afterwards and counts once, whether it was
        // printed inside a slot or on its own line.
        double imponibileSlot = 0;
        for (const SlotIvaDocumento &s : tot.tabella)
            imponibileSlot += s.spese + s.imponibile3;
        const Valuta imponibile = bolli + ImportoDocumento(imponibileSlot, t.valuta);
        const Valuta imposta = ImpostaTabellaIva(tot.tabella, t.valuta);
        aggiungiCampo(c, QStringLiteral("TotaleImponibile"), importo(imponibile));
        aggiungiCampo(c, QStringLiteral("TotaleImposta"), aDestra(importo(imposta), 10));
        aggiungiCampo(c, QStringLiteral("SpeseVarie"), aDestra(importo(t.speseVarie), 13));
        aggiungiCampo(c, QStringLiteral("Bolli"), aDestra(importo(bolli), 10));
    }
    aggiungiCampo(c, QStringLiteral("TotaleDocumento"), aDestra(importo(tot.totaleDocumento), 12));
    aggiungiCampo(c, QStringLiteral("Omaggi"), aDestra(importo(tot.omaggi), 10));
    aggiungiCampo(c, QStringLiteral("Acconto"), aDestra(importo(t.acconto), 10));
    aggiungiCampo(c, QStringLiteral("Acconto2"), aDestra(importo(t.acconto2), 10));
    aggiungiCampo(c, QStringLiteral("Abbuono"), aDestra(importo(t.abbuono), 12));
    if (!ddt) {
        // Both withholdings are added even when their amounts are zero, so a layout that places
        // these fields always receives a value for them.
        for (int i = 0; i < 2; ++i) {
            const RitenutaDocumento &r = t.ritenute.at(size_t(i));
            // The percentage is worked out from base and amount, and the same figure goes into the
            // label and into the numeric field.
            const float p = CalcolaPercentuale(r.imponibile, r.importo);
            const QString num = QString::number(i + 1);
            aggiungiCampo(c,
                          QStringLiteral("EtichettaRitenuta") + num,
                          QStringLiteral("Rit. acc. del ") + FormattaNumero(p) + QStringLiteral("% su ")
                              + importo(r.imponibile));
            aggiungiCampo(c, QStringLiteral("ImponibileRitenuta") + num, aDestra(importo(r.imponibile), 12));
            aggiungiCampo(c, QStringLiteral("PercentualeRitenuta") + num, aDestra(FormattaNumero(p), 8));
            aggiungiCampo(c, QStringLiteral("Ritenuta") + num, aDestra(importo(r.importo), 12));
        }
    }
    aggiungiCampo(c, QStringLiteral("TotaleSplitPayment"), aDestra(importo(tot.totaleSplitPayment), 12));
    aggiungiCampo(c, QStringLiteral("TotalePagare"), aDestra(importo(tot.totaleDaPagare), 12));
    aggiungiCampo(c, QStringLiteral("TestoLibero"), m_testoLibero);
    if (fattura) {
        // The registry is asked with the fixed type "C", not with the document's own counterpart
        // type.
        aggiungiCampo(c, QStringLiteral("NoteValiditaFE"), GetNoteValiditaFE(m_db, QStringLiteral("C"), t.controparte));
        aggiungiCampo(c, QStringLiteral("PACausale"), t.paCausale);
    }
    // Read out of the free text of the references. Zero means no rate was found there and turns
    // the label into the plain "Acconto". The unnumbered PercentualeRitenuta is this value,
    // separate from the numbered ones above.
    const double ritenuta = GetPercentualeRitenutaDaRif(t.riferimenti);
    aggiungiCampo(c,
                  QStringLiteral("EtichettaAccontoRitenuta"),
                  ritenuta != 0 ? QStringLiteral("Rit. acconto del ")
                                      + FormattaMaschera(ritenuta, QStringLiteral("#0.00")) + QLatin1Char('%')
                                : QStringLiteral("Acconto"));
    // Plain numbers, written with the decimal comma a layout's mask reads.
    aggiungiCampo(c, QStringLiteral("PercentualeRitenuta"), TestoNumero(ritenuta));
    aggiungiCampo(c,
                  QStringLiteral("ImponCassaPrev"),
                  TestoNumero(GetImponibileCassaPrevDaAnn(t.annotazioni).toDouble()));
    aggiungiCampo(c, QStringLiteral("PercCassaPrev"), TestoNumero(GetPercentualeCassaPrevDaAnn(t.annotazioni)));

    // Due dates: the document's own instalments, dated as computed, never read back from text.
    if (!ddt && !NoStampaScadenze(m_db, t.codicePagamento)) {
        // Tells whether the payment terms could be read. If not, an empty optional is passed on,
        // so the instalments aren't built from terms that were not read.
        bool letto = false;
        const auto termini = LeggiTerminiPagamento(m_db, t.codicePagamento, letto);
        const QList<BloccoScadenza> blocchi = BlocchiScadenze(t,
                                                              tot,
                                                              letto ? termini : std::nullopt,
                                                              LeggiEsclusioniCliFor(m_db, t.tipoCliFor, t.controparte),
                                                              GetDecimaliValuta(m_db, t.valuta));
        // Fields are numbered from 1 in the order the blocks come back, so DataScad1 and ImpScad1
        // belong to the first instalment.
        for (qsizetype i = 0; i < blocchi.size(); ++i) {
            const BloccoScadenza &b = blocchi.at(i);
            const QString num = QString::number(i + 1);
            // The type is cut or padded to two characters so that the dates line up: "RIBA" starts
            // the text with "RI al " and "R" with "R  al ".
            aggiungiCampo(c,
                          QStringLiteral("DataScad") + num,
                          b.tipo.left(2).leftJustified(2, QLatin1Char(' ')) + QStringLiteral(" al ")
                              + b.data.toString(QStringLiteral("dd/MM/yy")));
            aggiungiCampo(c, QStringLiteral("ImpScad") + num, importo(b.importo));
        }
    }

    // Transport.
    aggiungiCampo(c,
                  QStringLiteral("Porto"),
                  aDestra(t.codPorto, 2) + QLatin1Char(' ') + (ordine ? t.desPorto : aSinistra(t.desPorto, 20)));
    // Two columns for the code and twenty for the description in every family, unlike Porto above,
    // where orders print the description in full.
    aggiungiCampo(c,
                  QStringLiteral("AspettoBeni"),
                  aDestra(t.codAspettoBeni, 2) + QLatin1Char(' ') + aSinistra(t.desAspettoBeni, 20));
    aggiungiCampo(c, QStringLiteral("DesPorto"), t.desPorto);
    aggiungiCampo(c, QStringLiteral("DesAspettoBeni"), t.desAspettoBeni);
    // These four come from the document's heading. The ones ending in "Calcolato" below are summed
    // from the rows, and nothing here makes the two sets agree.
    aggiungiCampo(c, QStringLiteral("TotaleColli"), aDestra(FormattaQuantita(t.numeroColli, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotalePesoLordo"), aDestra(FormattaQuantita(t.pesoLordo, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotalePesoNetto"), aDestra(FormattaQuantita(t.pesoNetto, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotaleVolume"), aDestra(FormattaQuantita(t.volume, 3), 12));
    double colli = 0, lordo = 0, netto = 0, volume = 0;
    // Weights and volume are per unit and get multiplied by the quantity, packages are already per
    // row. A row of 4 pieces at 2.5 net in 2 packages adds 10 to the net weight and 2 to the
    // packages.
    for (const RigaDocumento &r : m_doc.righe) {
        colli += r.colli;
        lordo += r.pesoLordo * r.quantita;
        netto += r.pesoNetto * r.quantita;
        volume += r.volume * r.quantita;
    }
    aggiungiCampo(c, QStringLiteral("TotaleColliCalcolato"), aDestra(FormattaQuantita(colli, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotalePesoLordoCalcolato"), aDestra(FormattaQuantita(lordo, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotalePesoNettoCalcolato"), aDestra(FormattaQuantita(netto, 3), 12));
    aggiungiCampo(c, QStringLiteral("TotaleVolumeCalcolato"), aDestra(FormattaQuantita(volume, 3), 12));
    // A DDT has already drawn these two from its heading; adding them here as well would print
    // them twice on the last page.
    if (!ddt) {
        aggiungiCampo(c, QStringLiteral("DesCausaleTrasporto"), t.desCausaleTrasporto);
        aggiungiCampo(c, QStringLiteral("DesMezzo"), t.desMezzo);
    }

    // Who carries the goods: the DDT reads the flag as a number (empty is 0), the other
    // families as text, where anything but "0", "1" and "2" gives neither times nor carrier.
    const QString flag = testoFlagMezzo(t);
    // At most one of the two becomes true. With both false, neither the carrier nor the departure
    // time and date are printed.
    bool vettore = false, riferimenti = false;
    if (ddt) {
        // On a DDT every value other than 2 leads to the plain time and date, so a 3 prints them
        // there and prints nothing on an invoice.
        vettore = qRound(t.mezzoTrasporto) == 2;
        riferimenti = !vettore;
    } else {
        // An empty flag differs from "0" here: with neither a code nor a value both variables stay
        // false, whereas a DDT in the same state prints time and date.
        vettore = flag == QLatin1String("2");
        riferimenti = flag == QLatin1String("0") || flag == QLatin1String("1");
    }
    const QString ora = t.oraPartenza.isValid() ? t.oraPartenza.toString(QStringLiteral("hh.mm")) : QString();
    // The suffix chooses between two sets of names, OraRif and DataRif or the same with "Vettore",
    // so a layout can place them apart. A missing time drops the time field alone, and a missing
    // date the date field alone.
    const auto oraData = [&](const QString &suffisso) {
        if (!ora.isEmpty())
            aggiungiCampo(c, QStringLiteral("OraRif") + suffisso, aDestra(ora, 10));
        if (t.dataPartenza.isValid())
            aggiungiCampo(c, QStringLiteral("DataRif") + suffisso, aDestra(TestoData(t.dataPartenza), 20));
    };
    if (vettore) {
        DatiVettore v;
        GetDatiVettore(m_db, t.codVettore, v);
        aggiungiCampo(c, QStringLiteral("CodiceVettore"), t.codVettore.trimmed());
        aggiungiCampo(c, QStringLiteral("RagVettore"), t.ragVettore.trimmed());
        aggiungiCampo(c, QStringLiteral("IndVettore"), v.indirizzo.trimmed());
        aggiungiCampo(c,
                      QStringLiteral("LocVettore"),
                      v.cap + QLatin1Char(' ') + v.localita.trimmed() + QLatin1Char(' ') + v.provincia);
        aggiungiCampo(c, QStringLiteral("CodNazioneVettore"), v.codiceNazione);
        aggiungiCampo(c, QStringLiteral("DesNazioneVettore"), v.descrizioneNazione);
        aggiungiCampo(c, QStringLiteral("PartitaIVAVettore"), v.partitaIva);
        aggiungiCampo(c, QStringLiteral("CodiceFiscaleVettore"), v.codiceFiscale);
        aggiungiCampo(c, QStringLiteral("AlboVettore"), v.numeroIscrizioneAlbo);
        // The order of this array fixes the numbering: the first entry becomes Libero1Vettore, the
        // fifth Libero5Vettore.
        const QString liberi[] = {v.libero1, v.libero2, v.libero3, v.libero4, v.libero5};
        for (int i = 0; i < 5; ++i)
            aggiungiCampo(c, QStringLiteral("Libero%1Vettore").arg(i + 1), liberi[i]);
        aggiungiCampo(c, QStringLiteral("TelefonoVettore"), v.telefono);
        aggiungiCampo(c, QStringLiteral("FaxVettore"), v.fax);
        aggiungiCampo(c, QStringLiteral("CellulareVettore"), v.cellulare);
        aggiungiCampo(c, QStringLiteral("EmailVettore"), v.email);
        oraData(QStringLiteral("Vettore"));
    } else if (riferimenti) {
        oraData(QString());
    }
    if (ddt) {
        QString mezzo;
        // Other values leave the name empty, and the sentence then ends after "a mezzo".
        switch (qRound(t.mezzoTrasporto)) {
        case 0:
            mezzo = QStringLiteral("Cedente");
            break;
        case 1:
            mezzo = QStringLiteral("Cessionario");
            break;
        case 2:
            mezzo = QStringLiteral("Vettore");
            break;
        default:
            break;
        }
        aggiungiCampo(c, QStringLiteral("Mezzo"), QStringLiteral("Consegna o inizio trasporto a mezzo ") + mezzo);
    }
    return c;
}

// ---- The catalogue -------------------------------------------------------------------------

QStringList NomiCampiStampaParametrica(FamigliaStampaParametrica f)
{
    // Builds the names a layout of this family may use: a common core, then groups for some
    // families. Their conditions mirror those in campiTestata(), riga() and chiusura(), so a value
    // added there needs its name here. The first two names come from the drawing class, not from
    // the value lists.
    QStringList nomi{QStringLiteral("Descrizione"), QStringLiteral("TestoSegue")};
    // Plain literals become QString through UTF-8, so the accented names match the ones used when
    // adding values as long as the source stays in that encoding.
    static const QStringList testata{"CodiceDocArchivioOttico",
                                     "RagioneSocialeAzienda",
                                     "RappresentanteAzienda",
                                     "IndirizzoAzienda",
                                     "LocalitàAzienda",
                                     "PartitaIvaAzienda",
                                     "CodiceFiscaleAzienda",
                                     "TelefonoAzienda",
                                     "FaxAzienda",
                                     "NoteAzienda",
                                     "Deposito",
                                     "DesDeposito",
                                     "IndirizzoDeposito",
                                     "LocalitàDeposito",
                                     "ProvinciaDeposito",
                                     "CapDeposito",
                                     "CodiceCliente",
                                     "RagioneSociale",
                                     "RagioneSociale2",
                                     "IndirizzoCliente",
                                     "LocalitàCliente",
                                     "RagioneSocialeIndirizzoCliFor",
                                     "TelefonoCliente",
                                     "Telefono2Cliente",
                                     "FaxCliente",
                                     "Fax2Cliente",
                                     "CellulareCliente",
                                     "ContattoCliente",
                                     "WebCliente",
                                     "EmailCliente",
                                     "DescrizioneDestinazione",
                                     "IndirizzoDestinazione",
                                     "LocalitàDestinazione",
                                     "TelefonoDestinazione",
                                     "FaxDestinazione",
                                     "CodNazione",
                                     "DesNazione",
                                     "CodIsoNazione",
                                     "PartitaIvaCliente",
                                     "PartitaIvaClienteCodiceISO",
                                     "CodiceFiscaleCliente",
                                     "NumeroDocumento",
                                     "DataDocumento",
                                     "NumeroPagina",
                                     "Pagamento",
                                     "DesPagamento",
                                     "Banca",
                                     "Codice BIC clifor",
                                     "Libero1BancaCliFor",
                                     "Libero2BancaCliFor",
                                     "CodiceIBANclifor",
                                     "RagAgente",
                                     "Riferimento",
                                     "Annotazioni",
                                     "Valuta",
                                     "DesValuta",
                                     "CodiceIBANazienda",
                                     "Codice BIC azienda",
                                     "DesBancaAzienda",
                                     "LocalitaBancaAzienda",
                                     "CodCommesso",
                                     "DesCommesso",
                                     "TelefonoCommesso",
                                     "Telefono2Commesso",
                                     "FaxCommesso",
                                     "Fax2Commesso",
                                     "CellulareCommesso",
                                     "DataDocumentoContr",
                                     "NumeroDocumentoContr",
                                     "PECCliFor",
                                     "CodiceUnivocoCliFor"};
    // Price names are listed for every family, the DDT included: whether a DDT shows them depends
    // on the counterpart, which isn't known here.
    static const QStringList righe{"CodiceArticolo",
                                   "UM",
                                   "Quantità",
                                   "QuantitàUM2",
                                   "PrezzoUnitarioUM2",
                                   "UM2",
                                   "Colli",
                                   "PesoNettoUnitarioRiga",
                                   "PesoLordoUnitarioRiga",
                                   "PesoNettoRiga",
                                   "PesoLordoRiga",
                                   "PrezzoUnitario",
                                   "PrezzoNettoScontiRiga",
                                   "ScontiArticolo",
                                   "ScontoArticolo1",
                                   "ScontoArticolo2",
                                   "Civa",
                                   "Importo",
                                   "Lotto",
                                   "LottoCreazione",
                                   "LottoScadenza",
                                   "LottoFornitore",
                                   "Libero2MovMag",
                                   "Libero3MovMag",
                                   "DescrizioneArticoloEstesa",
                                   "Descrizione2",
                                   "Descrizione1e2",
                                   "Descrizione1e2NonRiformattata",
                                   "Descrizione+DesEstesa",
                                   "Descrizione1e2+DesEstesa",
                                   "Descrizione1e2+DesEstesaNoCR",
                                   "NoteArticolo"};
    // The list follows the closing values, but DesCausaleTrasporto and DesMezzo stand here for
    // every family although a DDT supplies them with its heading.
    static const QStringList chiusura{"NoteAggiuntive",
                                      "TotaleQuantità",
                                      "TotaleMerce",
                                      "ScontiCliPag",
                                      "ScontoCliFor1",
                                      "ScontoCliFor2",
                                      "ScontoPagamento",
                                      "ImpNettoOmaggi",
                                      "NettoMerce",
                                      "TotaleDocumento",
                                      "Omaggi",
                                      "Acconto",
                                      "Acconto2",
                                      "Abbuono",
                                      "TotaleSplitPayment",
                                      "TotalePagare",
                                      "TestoLibero",
                                      "EtichettaAccontoRitenuta",
                                      "PercentualeRitenuta",
                                      "ImponCassaPrev",
                                      "PercCassaPrev",
                                      "Porto",
                                      "AspettoBeni",
                                      "DesPorto",
                                      "DesAspettoBeni",
                                      "TotaleColli",
                                      "TotalePesoLordo",
                                      "TotalePesoNetto",
                                      "TotaleVolume",
                                      "TotaleColliCalcolato",
                                      "TotalePesoLordoCalcolato",
                                      "TotalePesoNettoCalcolato",
                                      "TotaleVolumeCalcolato",
                                      "OraRif",
                                      "DataRif",
                                      "CodiceVettore",
                                      "RagVettore",
                                      "IndVettore",
                                      "LocVettore",
                                      "CodNazioneVettore",
                                      "DesNazioneVettore",
                                      "PartitaIVAVettore",
                                      "CodiceFiscaleVettore",
                                      "AlboVettore",
                                      "Libero1Vettore",
                                      "Libero2Vettore",
                                      "Libero3Vettore",
                                      "Libero4Vettore",
                                      "Libero5Vettore",
                                      "TelefonoVettore",
                                      "FaxVettore",
                                      "CellulareVettore",
                                      "EmailVettore",
                                      "OraRifVettore",
                                      "DataRifVettore",
                                      "DesCausaleTrasporto",
                                      "DesMezzo"};
    nomi << testata << righe << chiusura;
    for (int i = 1; i <= 10; ++i)
        nomi << QStringLiteral("Libero%1CliFor").arg(i) << QStringLiteral("Libero%1Articolo").arg(i)
             << QStringLiteral("Libero%1Lotto").arg(i);
    // What a DDT doesn't produce: mailing address, reference to a transport document, document
    // type, expenses, VAT summary, withholdings and instalments.
    if (f != Fam::Ddt) {
        nomi << QStringLiteral("DescrizioneRecapito") << QStringLiteral("IndirizzoRecapito")
             << QStringLiteral("LocalitàRecapito") << QStringLiteral("NumeroDDT") << QStringLiteral("DataDDT")
             << QStringLiteral("TipoDocumento") << QStringLiteral("SpeseTrasporto") << QStringLiteral("SpeseAccessorie")
             << QStringLiteral("SpeseIncasso") << QStringLiteral("DatiEsenzione")
             << QStringLiteral("DatiEsenzioneProtocolloInt") << QStringLiteral("NoteIVA")
             << QStringLiteral("TotaleImponibile") << QStringLiteral("TotaleImposta") << QStringLiteral("SpeseVarie")
             << QStringLiteral("Bolli");
        // Five VAT slots and the stamp-duty line; instalments as many as terms may have.
        for (int n = 1; n <= 6; ++n)
            for (const char *s : {"CIva", "SpeseIva", "ImponIva", "PercIva", "PercIvaDesEstesa", "ImpostaIva"})
                nomi << QString::fromLatin1(s) + QString::number(n);
        // Two, like the loop over the withholdings in chiusura(). The prefixes are converted from
        // Latin-1, which suits them because they are plain ASCII; an accented name would need
        // another conversion.
        for (int n = 1; n <= 2; ++n)
            for (const char *s : {"EtichettaRitenuta", "ImponibileRitenuta", "PercentualeRitenuta", "Ritenuta"})
                nomi << QString::fromLatin1(s) + QString::number(n);
        for (int n = 1; n <= 12; ++n)
            nomi << QStringLiteral("DataScad%1").arg(n) << QStringLiteral("ImpScad%1").arg(n);
    }
    // The names that campiTestata() and riga() leave out for quotes.
    if (f != Fam::Preventivo)
        nomi << QStringLiteral("CodNazioneDestinazione") << QStringLiteral("DesNazioneDestinazione")
             << QStringLiteral("Contropartita") << QStringLiteral("PercProvvigioni")
             << QStringLiteral("PercProvvigioniSub") << QStringLiteral("CodiceAggiuntivoControparte");
    if (f == Fam::Fattura || f == Fam::OrdineImpegno)
        nomi << QStringLiteral("CodNazioneRecapito") << QStringLiteral("DesNazioneRecapito");
    if (f == Fam::Fattura)
        nomi << QStringLiteral("NoteValiditaFE") << QStringLiteral("PACausale");
    // Order and quote fields. CodiceRiordino is offered regardless of the counterpart, but gets a
    // value only with a supplier.
    if (f == Fam::OrdineImpegno || f == Fam::Preventivo)
        nomi << QStringLiteral("OFFOggetto") << QStringLiteral("OFFAttenzione") << QStringLiteral("OFFConsegna")
             << QStringLiteral("OFFNoteChiusura") << QStringLiteral("OFFNoteApertura")
             << QStringLiteral("PrezzoNettoSconti") << QStringLiteral("ImportoRigoNettoSconti")
             << QStringLiteral("CodiceRiordino") << QStringLiteral("DataEvasione")
             << QStringLiteral("SettimanaEvasione");
    // Shipping details and agent code that the heading and the closing add for a DDT alone.
    if (f == Fam::Ddt)
        nomi << QStringLiteral("CausaleTrasporto") << QStringLiteral("CodicePagamento") << QStringLiteral("CodAgente")
             << QStringLiteral("Mezzo");
    // Keeps the first occurrence, so the order above survives even if a name is listed in two
    // groups.
    nomi.removeDuplicates();
    return nomi;
}

// ---- Drawing --------------------------------------------------------------------------------

namespace stampa_parametrica_documento {

// The fonts the layout's fields and texts ask for.
QStringList fontStampa(DatabaseAzienda &db, const QString &nomeStampa)
{
    // Read once per print run while a MemoriaLetture is open: the run writes no layout.
    return MemoriaLetture::unaVolta(
        db, MemoriaLetture::Ambito::Stampe, QStringLiteral("StampaParametricaFont\x01") + nomeStampa, [&] {
            QStringList nomi;
            // Fields and graphic texts keep their fonts in two tables, and both must be checked
            // before printing. The column has the same name in each.
            for (const auto &[tabella, colonna] :
                 {std::pair{QStringLiteral("Stampe parametriche campi"), QStringLiteral("NomeCarattere")},
                  std::pair{QStringLiteral("Stampe parametriche grafica"), QStringLiteral("NomeCarattere")}}) {
                // A query that fails skips its table and the other is still read. Names are
                // trimmed, and an empty one is kept, since the caller turns it into the default
                // font.
                Query q(db);
                if (!q.esegui(QStringLiteral("SELECT DISTINCT \"%2\" FROM \"%1\" WHERE \"NomeStampa\" = ?")
                                  .arg(tabella, colonna),
                              {nomeStampa}))
                    continue;
                while (q.next())
                    nomi << q.valore(0).toString().trimmed();
            }
            // DISTINCT works within one table and before the trim, so the same font can still turn
            // up twice.
            nomi.removeDuplicates();
            return nomi;
        });
}

// The layout as one run reads it: the page values, the body step, the description's font and
// every placement of every field, by exact name (the database may compare names without case).
struct LayoutCaricato
{
    // Added to every place by the drawing class, which sets the print object's own offsets to
    // zero.
    double origineX = 0, origineY = 0;
    // Body lines per page, not document rows: a wrapped description uses several. It must be above
    // zero, which VerificaStampaParametrica() checks before this struct is built for a drawing.
    int righeCorpo = 0;
    // The body starts at the first value and moves down by the second for each line. The
    // description width is in millimetres; spezza() converts it for measuring.
    double inizioCorpo = 0, incrementoCorpo = 0, larghezzaDescrizione = 58;
    // The first flag suppresses the lines of the second description, the second one adds the lines
    // of the extended description under each row.
    bool noRiga2 = false, desEstesa = false;
    // These defaults hold when the layout gives no value for its description field. Font, size and
    // width are also the combination for which spezza() has a shortcut.
    QString fontDescrizione = QStringLiteral("Courier New");
    double dimensioneDescrizione = 9;
    bool grassettoDescrizione = true, corsivoDescrizione = false;
    // A list for each name, because a layout may place the same field more than once.
    QHash<QString, QList<clsCampoParametrico>> campi;

    // Reads the whole layout in one go, so drawing needs no further query for the fields. If the
    // query on the fields fails, the map stays empty and later no field finds a place.
    LayoutCaricato(DatabaseAzienda &db, const QString &nome)
    {
        const auto numero = [&](const char *colonna, double predefinito) {
            return GetValoreStampaParametrica(db, nome, QLatin1String(colonna), predefinito).toDouble();
        };
        // A flag column may arrive as a boolean or as a number; any number other than zero counts
        // as true.
        const auto flag = [](const QVariant &x) { return x.typeId() == QMetaType::Bool ? x.toBool() : x.toInt() != 0; };
        origineX = numero("OrigineX", 0);
        origineY = numero("OrigineY", 0);
        // The fraction is cut, not rounded: 30.9 gives 30 lines.
        righeCorpo = int(numero("RigheCorpo", 0));
        inizioCorpo = numero("InizioCorpo", 0);
        incrementoCorpo = numero("IncrementoCorpo", 0);
        larghezzaDescrizione = numero("LarghezzaDescrizione", 58);
        noRiga2 = flag(GetValoreStampaParametrica(db, nome, QStringLiteral("NoRiga2Corpo"), false));
        desEstesa = flag(GetValoreStampaParametrica(db, nome, QStringLiteral("DesEstesaACorpo"), false));
        const QString d = QStringLiteral("Descrizione");
        fontDescrizione = GetValoreCampoParametrico(db, nome, d, QStringLiteral("NomeCarattere"), fontDescrizione)
                              .toString();
        dimensioneDescrizione = GetValoreCampoParametrico(db, nome, d, QStringLiteral("Dimensione"), 9).toDouble();
        grassettoDescrizione = flag(GetValoreCampoParametrico(db, nome, d, QStringLiteral("Grassetto"), true));
        corsivoDescrizione = flag(GetValoreCampoParametrico(db, nome, d, QStringLiteral("Italico"), false));
        Query q(db);
        // The counter gives placements of the same name a fixed order, and with it the order in
        // which they are drawn over each other.
        if (q.esegui(QStringLiteral("SELECT * FROM \"Stampe parametriche campi\" WHERE \"NomeStampa\" = ? "
                                    "ORDER BY \"Contatore\""),
                     {nome}))
            while (q.next()) {
                // If the query matched without regard to case, rows of "Ddt" would otherwise mix
                // with those of "DDT" and print fields of both layouts.
                if (q.valore(QStringLiteral("NomeStampa")).toString() != nome)
                    continue;
                // A fresh object for each record, so nothing carries over from the placement read
                // before.
                clsCampoParametrico c;
                CaricaCampoParametrico(c, q);
                campi[c.nomeCampo].append(c);
            }
    }
};

// Runs one document through one layout. The page number, the lines used on the page and the body
// height live here, and esegui() doesn't reset the line count, so an object serves for a single
// run; the drawing function builds a new one each time.
class Corpo
{
public:
    // Members are initialised in the order they are declared: the layout pointer first, then the
    // reference to what it points at, then the limited values, which need that reference.
    // Reordering the declarations at the end of the class would break this.
    Corpo(clsVelograf &v, DatabaseAzienda &db, const QString &nome, const CampiStampaParametrica &campi)
        : v(v)
        , db(db)
        , nome(nome)
        , tenuto(layout(db, nome))
        , l(*tenuto)
        , campi(limitati(campi, l))
    {}

    // Draws the first page's frame and heading, then the rows, which open further pages as needed,
    // then the closing values on whatever page the rows ended. A document without rows still gives
    // one page with heading and closing.
    int esegui()
    {
        // The layout's own origin is added to each place, nothing else.
        v.setScaleMode(6);
        v.setOffsetX(0);
        v.setOffsetY(0);
        pagina = 1;
        // Drawn before the fields, so the values end up on top of lines and boxes. linea() keeps
        // the same order on later pages.
        StampaGraficaParametrica(v, db, nome);
        stampaCampi(campi.testata(pagina));
        // linea() adds the step before anything is drawn, so with a start of 90 and a step of 4
        // the first row is moved down by 94, on top of the field's own Y and the origin.
        y = l.inizioCorpo;
        for (const RigaDocumento &r : campi.documento().righe)
            riga(r);
        stampaCampi(campi.chiusura());
        return pagina;
    }

private:
    // The layout read once per print run while a MemoriaLetture is open, else for this document.
    static std::shared_ptr<const LayoutCaricato> layout(DatabaseAzienda &db, const QString &nome)
    {
        // The prefix in the key keeps this entry apart from the font list, which is stored under
        // the same scope for the same layout name. Sharing the pointer lets several documents of
        // one run use a single layout without copying it.
        return MemoriaLetture::unaVolta(db,
                                        MemoriaLetture::Ambito::Stampe,
                                        QStringLiteral("StampaParametricaLayout\x01") + nome,
                                        [&]() -> std::shared_ptr<const LayoutCaricato> {
                                            return std::make_shared<const LayoutCaricato>(db, nome);
                                        });
    }

    static CampiStampaParametrica limitati(const CampiStampaParametrica &c, const LayoutCaricato &l)
    {
        // The limit is set on a copy, so the caller's object keeps answering for all names and can
        // be used with another layout.
        CampiStampaParametrica copia = c;
        QSet<QString> nomi;
        for (auto it = l.campi.cbegin(); it != l.campi.cend(); ++it)
            nomi.insert(it.key());
        copia.limitaA(nomi);
        return copia;
    }

    // Every placement of the name, at its place (a body field moved down by the body offset).
    void stampa(const QString &campo, const QVariant &valore, std::optional<double> scostamento)
    {
        // A name the layout doesn't place is skipped silently. The value lists are longer than
        // most layouts need, so this is the normal case and not an error.
        const auto it = l.campi.constFind(campo);
        if (it == l.campi.cend())
            return;
        // Taken by value: the body offset changes Y in this copy, while the shared layout keeps
        // the original place for the next line and the next document.
        for (clsCampoParametrico c : *it) {
            if (scostamento)
                c.Y += *scostamento;
            DisegnaCampoParametrico(c, v, valore, l.origineX, l.origineY);
        }
    }
    // For heading, closing and the "continues" text: fixed places, with no body offset.
    void stampaCampi(const CampiValori &c)
    {
        for (const CampoValore &cv : c)
            stampa(cv.nome, cv.valore, std::nullopt);
    }
    // For row fields: the same lookup, shifted down by the current body height.
    void stampaCorpo(const QString &campo, const QVariant &valore) { stampa(campo, valore, y); }

    // One body line: counted; a new page first when this page is full.
    void linea()
    {
        // With 30 lines per page, the 31st call finds 31 > 30, opens a page and counts itself as
        // its first line. Wrapped descriptions also pass through here, so a row can begin on one
        // page and end on the next.
        if (++righe > l.righeCorpo) {
            righe = 1;
            y = l.inizioCorpo;
            // Raised before the new heading is asked for, so that testata() receives the number of
            // the page being opened and leaves out what belongs to page 1.
            ++pagina;
            // Must come before NewPage(), because the notice belongs at its place on the page that
            // is full.
            stampaCampi({{QStringLiteral("TestoSegue"), campi.testoSegue()}});
            v.NewPage();
            // Scale, frame and heading are set up again for the new page in the order used for the
            // first, before a row is drawn on it.
            v.setScaleMode(6);
            StampaGraficaParametrica(v, db, nome);
            stampaCampi(campi.testata(pagina));
        }
        // Applies after a page change too, so the first line stands at the same height on every
        // page.
        y += l.incrementoCorpo;
    }

    // Breaks a text into lines for the description column. The limit of 30 in the shortcut follows
    // from the font: a Courier New character is 0.6 of the size wide, so at 9 points 30 of them
    // take 162 points, about 57.2 of the 58 millimetres. Bold and italic have the same width and
    // need no test.
    QStringList spezza(const QString &testo)
    {
        const QString t = testo.trimmed();
        // Blank text gives no lines, so the second and extended descriptions use no body line when
        // they are empty.
        if (t.isEmpty())
            return {};
        // The font of the layout's description field measures all three texts. Up to 30
        // characters of the default font in the default width fit without measuring.
        if (l.fontDescrizione == QLatin1String("Courier New") && l.larghezzaDescrizione == 58 && t.size() <= 30
            && l.dimensioneDescrizione == 9)
            return {t};
        // Measuring depends on the font set on the print object, which may still be that of the
        // last field drawn. All four properties are set first so that the breaks match the
        // layout's description font.
        v.setFontName(l.fontDescrizione);
        v.setFontSize(l.dimensioneDescrizione);
        v.setFontBold(l.grassettoDescrizione);
        v.setFontItalic(l.corsivoDescrizione);
        // Millimetres to twips by way of inches: 58 mm is 58 / 25.4 inches, about 3288 twips at
        // 1440 to the inch.
        return v.OggettoPrinter.spezzaTesto(t, l.larghezzaDescrizione * TwipsPerPollice / 25.4);
    }

    // One line carries the row's fields and the first piece of its description; the remaining
    // pieces get lines of their own, followed by the second and the extended description. A
    // description of three pieces and a second one of one piece use four body lines.
    void riga(const RigaDocumento &r)
    {
        const QStringList descrizione = spezza(r.descrizione);
        // Called even when the description is empty, so a row takes at least one line. It must run
        // before the fields are drawn, since it may change page and it sets the height they use.
        linea();
        for (const CampoValore &cv : campi.riga(r))
            stampaCorpo(cv.nome, cv.valore);
        if (!descrizione.isEmpty())
            stampaCorpo(QStringLiteral("Descrizione"), descrizione.first());
        // Draws the pieces from the given index on, one body line each. Index 1 skips the piece
        // already drawn beside the row's fields; the other texts start from 0.
        const auto righeDescrizione = [&](const QStringList &testi, qsizetype da) {
            for (qsizetype i = da; i < testi.size(); ++i) {
                linea();
                stampaCorpo(QStringLiteral("Descrizione"), testi.at(i));
            }
        };
        righeDescrizione(descrizione, 1);
        if (!l.noRiga2)
            righeDescrizione(spezza(r.descrizione2), 0);
        // The extended text is fetched here for every row when the flag is set, independently of
        // the row fields that may also contain it.
        if (l.desEstesa)
            righeDescrizione(spezza(campi.descrizioneEstesa(r)), 0);
    }

    // References, not copies: the print object and the database must outlive this object, which is
    // built and used within a single drawing call.
    clsVelograf &v;
    DatabaseAzienda &db;
    const QString nome;
    // Holds the layout alive for as long as the reference below is in use, even if the run's
    // shared copy is released. It has to stay declared before that reference.
    const std::shared_ptr<const LayoutCaricato> tenuto;
    const LayoutCaricato &l;
    const CampiStampaParametrica campi;
    int pagina = 1;
    // Lines used on the current page, back to 1 when linea() opens a new one.
    int righe = 0;
    double y = 0;
};

} // namespace stampa_parametrica_documento

// Stops at the first font the printer would replace. An empty name is tested as "Courier New", the
// same default the layout uses for its description.
bool FontStampaParametricaSupportati(DatabaseAzienda &db, const QString &nomeStampa)
{
    for (const QString &font : fontStampa(db, nomeStampa))
        if (FontSostituitoStampante(font.isEmpty() ? QStringLiteral("Courier New") : font))
            return false;
    return true;
}

EsitoStampaParametrica DisegnaStampaParametrica(clsVelograf &stampa,
                                                DatabaseAzienda &db,
                                                const QString &nomeStampa,
                                                const CampiStampaParametrica &campi)
{
    EsitoStampaParametrica e;
    // The layout is checked before its fonts, so a missing layout is reported as such. Both
    // refusals return before the print object is touched, and leave the reason in the message.
    const QString errore = VerificaStampaParametrica(db, nomeStampa);
    if (!errore.isEmpty()) {
        e.messaggio = errore;
        return e;
    }
    // A font the device lacks would be replaced without a word: refused before drawing.
    if (!FontStampaParametricaSupportati(db, nomeStampa)) {
        e.messaggio = MessaggioFontNonSupportato();
        // Set besides the message, so a caller can recognise this case without comparing texts.
        e.fontNonSupportato = true;
        return e;
    }
    // The callback returns the number of pages, which becomes the result. The drawing object
    // exists only within the callback, so each call starts with fresh page and line counters.
    e.pagine = DisegnoDocumento::senzaMargini(stampa, [&] { return Corpo(stampa, db, nomeStampa, campi).esegui(); });
    e.riuscita = true;
    return e;
}
