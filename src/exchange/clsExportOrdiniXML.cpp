/*
 * Turns a sales document and its extra order data into a UBL OrderResponse and writes it to disk.
 * MakeOrdinePreconcordato drives the work: CreaXml builds the whole tree in memory, the optional
 * schema check follows, and only then is the file written. Problems are gathered as texts along
 * the way and numbered into the log on each way out; those found while building the tree do not
 * stop it. Albero hides the namespace handling of the XML writer, and the small static functions
 * translate units, VAT natures, file extensions and numbers into the codes the file needs.
 */
#include "exchange/clsExportOrdiniXML.h"

#include "core/FileInUscita.h"

#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DocumentoVendita.h"
#include "documents/TotaliDocumento.h"
#include "einvoice/OrdineElettronico.h"
#include "einvoice/ScrittoreFatturaPA.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The order-response namespaces are fixed by the UBL 2.1 schemas the receiver validates against:
// written to the letter, under their one common root.
const QString RadiceNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:");
// These three are built from RadiceNs during static initialisation, which follows the order of
// definition in a source file, so RadiceNs must stay above them.
const QString NsOrdine = RadiceNs + QStringLiteral("OrderResponse-2");
const QString NsCac = RadiceNs + QStringLiteral("CommonAggregateComponents-2");
const QString NsCbc = RadiceNs + QStringLiteral("CommonBasicComponents-2");

// Amounts carry two decimals, as the order-agreement profile allows no more.
constexpr int DecimaliImporti = 2;
// Used for VAT percentages as well as quantities: a rate of 22 is written as 22.00000.
constexpr int DecimaliQuantita = 5;

// An invalid date gives an empty string, so a caller must test the date first wherever the element
// may not be empty.
QString dataXml(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Tries the formats in turn and returns an invalid date when none fits. Qt reads a two-digit year
// as 19yy, so years before 1930 are moved on a century: 05/03/24 is first 1924 and becomes 2024,
// while 05/03/45 stays 1945.
QDate dataDaTesto(const QString &t)
{
    const QString s = t.trimmed();
    for (const char *formato : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(s, QString::fromLatin1(formato));
        if (d.isValid()) {
            if (QLatin1String(formato) == QLatin1String("dd/MM/yy") && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

double aliquotaDaTesto(const QString &t)
{
    return QString(t).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Writes elements named with their prefix, such as "cbc:ID", and works out the namespace from it.
// Nothing closes an element on its own: each apri needs its chiudi, while testo, importo and
// periodo leave the nesting as they found it.
class Albero
{
public:
    // The writer keeps the address of the array, so the array must outlive this object.
    explicit Albero(QByteArray &out)
        : w(&out)
    {
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
    }
    void apri(const char *nome) { w.writeStartElement(spazio(nome), locale(nome)); }
    void chiudi() { w.writeEndElement(); }
    // Attributes have to come between the start of the element and its text, because the writer
    // closes the start tag at the first character. The writer also escapes the text, so callers
    // pass it raw.
    void testo(const char *nome, const QString &v, const QList<std::pair<QString, QString>> &attributi = {})
    {
        apri(nome);
        for (const auto &[n, a] : attributi)
            w.writeAttribute(n, a);
        w.writeCharacters(v);
        chiudi();
    }
    // The currency is fixed to EUR whatever the document holds; CreaXml reports a document in
    // another currency as a problem.
    void importo(const char *nome, double v)
    {
        testo(nome,
              clsExportOrdiniXML::FormattaNumeroXML(v, DecimaliImporti),
              {{QStringLiteral("currencyID"), QStringLiteral("EUR")}});
    }
    // Makes a period of a single day, with the same date at both ends. The date must be valid, or
    // both elements come out empty.
    void periodo(const char *nome, const QDate &d)
    {
        apri(nome);
        testo("cbc:StartDate", dataXml(d));
        testo("cbc:EndDate", dataXml(d));
        chiudi();
    }

    // Public because CreaXml needs the writer itself for the document start, the namespace
    // declarations and the document end.
    QXmlStreamWriter w;

private:
    // A name without one of the two prefixes, such as the root OrderResponse, falls into the
    // default namespace.
    static QString spazio(const char *nome)
    {
        const QLatin1String n(nome);
        if (n.startsWith(QLatin1String("cac:")))
            return NsCac;
        if (n.startsWith(QLatin1String("cbc:")))
            return NsCbc;
        return NsOrdine;
    }
    static QString locale(const char *nome)
    {
        // For "cbc:ID" the colon is at 3 and the name is taken from 4. Without a colon indexOf
        // gives -1, so the cut starts at 0 and keeps the whole name.
        const QString n = QString::fromLatin1(nome);
        return n.mid(n.indexOf(QLatin1Char(':')) + 1);
    }
};

// Filled by position with braces in CreaXml: changing the order of the fields would swap address
// parts without any compile error, since they are all strings.
struct Indirizzo
{
    QString via, citta, cap, provincia, iso;
};

// UBL defines the children of an element as a sequence, so the order of these calls, as in the
// rest of the tree, is part of the format.
void indirizzo(Albero &a, const Indirizzo &i)
{
    a.apri("cac:PostalAddress");
    a.testo("cbc:StreetName", i.via);
    a.testo("cbc:CityName", i.citta);
    a.testo("cbc:PostalZone", i.cap);
    a.testo("cbc:CountrySubentity", i.provincia);
    a.apri("cac:Country");
    a.testo("cbc:IdentificationCode", i.iso);
    a.chiudi();
    a.chiudi();
}

void identificativo(Albero &a, const QString &id)
{
    a.apri("cac:PartyIdentification");
    a.testo("cbc:ID", id, {{QStringLiteral("schemeID"), QStringLiteral("9906")}});
    a.chiudi();
}

// An originator or accounting customer: its VAT identifier and name.
void parteCliente(Albero &a, const char *elemento, DatabaseAzienda &db, const QString &codice)
{
    QString cn, descrizione, iso, ragione, ragione2, cf, pi;
    // Both lookups use type "C", whatever the type of the document's own counterpart. They take
    // type and code in opposite order, and as both are strings the compiler would not notice a
    // swap.
    GetNazioneCliFor(db, QStringLiteral("C"), codice, cn, descrizione, iso);
    GetDatiFiscaliCliFor(db, codice, QStringLiteral("C"), ragione, ragione2, cf, pi);
    a.apri(elemento);
    a.apri("cac:Party");
    identificativo(a, iso.trimmed() + pi.trimmed());
    a.apri("cac:PartyName");
    a.testo("cbc:Name", ragione.trimmed());
    a.chiudi();
    a.chiudi();
    a.chiudi();
}

} // namespace

// Rounds first and prints afterwards, because QString::number alone would round the binary value:
// 1.005 is stored slightly below and would print as 1.00. A value that is infinite or not a number
// gives "0.00", whatever decimali asks for.
QString clsExportOrdiniXML::FormattaNumeroXML(double valore, int decimali)
{
    if (!std::isfinite(valore))
        return QStringLiteral("0.00");
    double r = ArrotondaMezzoSu(valore, decimali);
    if (r == 0)
        r = 0; // no "-0.00"
    return QString::number(r, 'f', decimali);
}

// Blanks and letter case do not matter, so " pz " finds PZ. A unit missing from the table is
// written as C62, the same code as NR and PZ, without any report.
QString clsExportOrdiniXML::CodiceUnita(const QString &unita)
{
    static const QHash<QString, QString> codici{
        {QStringLiteral("NR"), QStringLiteral("C62")},
        {QStringLiteral("PZ"), QStringLiteral("C62")},
        {QStringLiteral("MT"), QStringLiteral("MTR")},
        {QStringLiteral("MM"), QStringLiteral("MMT")},
        {QStringLiteral("CM"), QStringLiteral("CMT")},
        {QStringLiteral("KG"), QStringLiteral("KGM")},
        {QStringLiteral("HG"), QStringLiteral("HGM")},
        {QStringLiteral("GR"), QStringLiteral("GRM")},
        {QStringLiteral("MG"), QStringLiteral("MGM")},
        {QStringLiteral("L"), QStringLiteral("LTR")},
        {QStringLiteral("LT"), QStringLiteral("LTR")},
        {QStringLiteral("ML"), QStringLiteral("MLT")},
        {QStringLiteral("KW"), QStringLiteral("KWH")},
        {QStringLiteral("CQ"), QStringLiteral("CMK")},
        // Square metre: MTK (MTQ is the cubic metre).
        {QStringLiteral("MQ"), QStringLiteral("MTK")},
        {QStringLiteral("HR"), QStringLiteral("HUR")},
        {QStringLiteral("MI"), QStringLiteral("MIN")},
        {QStringLiteral("GG"), QStringLiteral("DAY")},
    };
    return codici.value(unita.trimmed().toUpper(), QStringLiteral("C62"));
}

// A nature without an entry gives an empty string, which CreaXml passes on as the category's
// identifier.
QString clsExportOrdiniXML::CategoriaIva(const QString &natura)
{
    static const QHash<QString, QString> categorie{{QStringLiteral("0"), QStringLiteral("S")},
                                                   {QStringLiteral("1"), QStringLiteral("O")},
                                                   {QStringLiteral("2"), QStringLiteral("O")},
                                                   {QStringLiteral("3"), QStringLiteral("G")},
                                                   {QStringLiteral("4"), QStringLiteral("E")},
                                                   {QStringLiteral("6"), QStringLiteral("AE")},
                                                   {QStringLiteral("7"), QStringLiteral("Z")}};
    return categorie.value(natura.trimmed());
}

// The extension is compared exactly as given, without its dot; one that has no entry gets
// application/generic.
QString clsExportOrdiniXML::TipoMime(const QString &estensione)
{
    static const QHash<QString, QString> tipi{
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("eml"), QStringLiteral("message/rfc822")},
        {QStringLiteral("xml"), QStringLiteral("text/xml")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("docx"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("p7m"), QStringLiteral("application/pkcs7-mime")},
        {QStringLiteral("p7s"), QStringLiteral("application/pkcs7-signature")},
        {QStringLiteral("xsl"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xslx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
    };
    return tipi.value(estensione, QStringLiteral("application/generic"));
}

// Builds the tree from start to end even when problems turn up, so one run can report several of
// them. The elements are written in the order the format requires, and optional ones are left out
// when their value is empty.
QByteArray clsExportOrdiniXML::CreaXml(DatabaseAzienda &db,
                                       const DocumentoVendita &doc,
                                       const DatiOrdinePreconcordato &dati,
                                       QStringList &problemi)
{
    const TestataDocumento &t = doc.documento().testata;
    const TotaliDocumento &tot = doc.totali();
    // A document without a counterpart type is treated as a customer's.
    const QString tipo = t.tipoCliFor.trimmed().isEmpty() ? QStringLiteral("C") : t.tipoCliFor.trimmed();
    const QString controparte = t.controparte.trimmed();

    const QString euro = Sessione::corrente().azienda.CodiceValutaEuro.trimmed();
    // A blank currency passes as euro. The texts in problemi begin with ")" because the log puts
    // the running number in front of them.
    if (!t.valuta.trimmed().isEmpty() && t.valuta.trimmed() != euro)
        problemi << QStringLiteral(
            ") Gli ordini/impegni elettronici sono gestiti solo nella valuta Euro (valuta errata)");
    const int soggetto = GetTipoSoggettoFE(db, tipo, controparte);
    const QString codiceUnivoco = GetCodiceUnivocoPA(db, tipo, controparte).trimmed();
    // The chain adds one message at most. Type 1 with a code adds none, type 1 without a code asks
    // for it, 0 means the type is missing, and any other value is refused as a recipient.
    if (soggetto == 0)
        problemi << QStringLiteral(") Per il cliente non è stata indicata in anagrafica la tipologia di soggetto per i "
                                   "documenti elettronici");
    else if (soggetto == 1 && codiceUnivoco.isEmpty())
        problemi << QStringLiteral(") Per la tipologia di soggetto indicata deve essere indicato il codice SDI");
    else if (soggetto != 1)
        problemi << QStringLiteral(") Gli ordini preconcordati possono essere emessi solo verso soggetti di tipo Ente "
                                   "Pubblico, verificare in anagrafica la tipologia di soggetto per documento "
                                   "elettronico");

    DatiAzienda azienda;
    GetDatiAzienda(db, azienda);
    // Country codes are trimmed because they are joined directly to the VAT number to form the
    // party identifiers.
    const QString isoAzienda = GetCodiceISONazione(db, azienda.codiceNazione).trimmed();
    QString cn, descrizioneNazione, isoCliente;
    GetNazioneCliFor(db, tipo, controparte, cn, descrizioneNazione, isoCliente);
    isoCliente = isoCliente.trimmed();
    ContattiCliFor contatti;
    GetContattiCliFor(db, controparte, tipo, contatti);

    // The sum of the taxable amounts in the document's VAT table. It serves both as the total of
    // the lines and as the base of the header discounts.
    double merce = 0;
    for (const SlotIvaDocumento &s : tot.tabella)
        merce += s.imponibile;
    const double imposta = ImpostaTabellaIva(tot.tabella, t.valuta).toDouble();

    // Declared before the Albero that writes into it, so that it is still alive when the writer is
    // destroyed.
    QByteArray out;
    Albero a(out);
    a.w.writeStartDocument(QStringLiteral("1.0"));
    // The namespaces are declared before the root is opened so that they land on it. Left
    // undeclared, the writer would invent prefixes of its own.
    a.w.writeDefaultNamespace(NsOrdine);
    a.w.writeNamespace(NsCac, QStringLiteral("cac"));
    a.w.writeNamespace(NsCbc, QStringLiteral("cbc"));
    a.apri("OrderResponse");
    a.testo("cbc:CustomizationID", QStringLiteral("urn:fdc:peppol.eu:poacc:trns:order_agreement:3"));
    a.testo("cbc:ProfileID", QStringLiteral("urn:fdc:peppol.eu:poacc:bis:order_agreement:3"));
    a.testo("cbc:ID", QString::number(t.numero));
    if (!dati.salesOrderID.isEmpty())
        a.testo("cbc:SalesOrderID", dati.salesOrderID);
    a.testo("cbc:IssueDate", dataXml(t.data));
    if (!dati.noteTestata.isEmpty())
        a.testo("cbc:Note", dati.noteTestata);
    a.testo("cbc:DocumentCurrencyCode", QStringLiteral("EUR"));
    if (!dati.customerReference.isEmpty())
        a.testo("cbc:CustomerReference", dati.customerReference);

    a.apri("cac:OrderReference");
    static const char *const stati[] = {"Connected", "Cancelled", "Revised"};
    QString riferimento;
    // The four parts are joined by '#': id A7, date 05/03/2024, endpoint XY and choice 2 give
    // "A7#2024-03-05#XY#Cancelled". The choices 1 to 3 index stati from 0; choice 0 writes "0",
    // and any other value leaves the reference empty. A date that cannot be read leaves its part
    // blank, but the separators stay.
    if (dati.indOrderReference == 0)
        riferimento = QStringLiteral("0");
    else if (dati.indOrderReference >= 1 && dati.indOrderReference <= 3)
        riferimento = dati.idOrderReference + QLatin1Char('#') + dataXml(dataDaTesto(dati.issueDateOrderReference))
                      + QLatin1Char('#') + dati.endpointIDOrderReference + QLatin1Char('#')
                      + QLatin1String(stati[dati.indOrderReference - 1]);
    a.testo("cbc:ID", riferimento);
    a.chiudi();
    a.apri("cac:OriginatorDocumentReference");
    a.testo("cbc:ID", dati.originatorDocumentReference);
    a.chiudi();

    // One reference per attachment: the schema allows one identifier and one file each.
    const QStringList &allegati = doc.documento().allegati;
    for (int i = 0; i < allegati.size(); ++i) {
        const QString &percorso = allegati.at(i);
        QFile f(percorso);
        // A file that cannot be opened is reported and skipped, and the order goes out without it.
        if (!EsisteFileApribile(percorso) || !f.open(QIODevice::ReadOnly)) {
            problemi << QStringLiteral(") Impossibile allegare il file ") + percorso
                            + QStringLiteral(", file non trovato o percorso non accessibile.");
            continue;
        }
        const QFileInfo info(percorso);
        a.apri("cac:AdditionalDocumentReference");
        // The position keeps identifiers apart when two attachments share a file name. It counts
        // skipped files too: if the second of three fails, the suffixes are _1 and _3.
        a.testo("cbc:ID", info.fileName() + QLatin1Char('_') + QString::number(i + 1));
        a.testo("cbc:DocumentType", QStringLiteral("File allegato"));
        a.apri("cac:Attachment");
        a.testo("cbc:EmbeddedDocumentBinaryObject",
                QString::fromLatin1(f.readAll().toBase64()),
                {{QStringLiteral("mimeCode"), TipoMime(info.suffix())}, {QStringLiteral("filename"), info.fileName()}});
        a.chiudi();
        a.chiudi();
    }
    if (!dati.contract.isEmpty()) {
        a.apri("cac:Contract");
        a.testo("cbc:ID", dati.contract);
        a.chiudi();
    }

    a.apri("cac:SellerSupplierParty");
    a.apri("cac:Party");
    // The same identifier serves as the seller's endpoint and as its party identification.
    const QString idAzienda = isoAzienda + azienda.partitaIva.trimmed();
    a.testo("cbc:EndpointID", idAzienda, {{QStringLiteral("schemeID"), QStringLiteral("9906")}});
    identificativo(a, idAzienda);
    indirizzo(a, {azienda.indirizzo, azienda.citta, azienda.cap, azienda.provincia, isoAzienda});
    a.apri("cac:PartyLegalEntity");
    a.testo("cbc:RegistrationName", azienda.ragioneSociale);
    a.chiudi();
    a.apri("cac:Contact");
    a.testo("cbc:Telephone", azienda.telefono);
    a.testo("cbc:ElectronicMail", azienda.email);
    a.chiudi();
    a.chiudi();
    a.chiudi();

    a.apri("cac:BuyerCustomerParty");
    a.apri("cac:Party");
    a.testo("cbc:EndpointID", codiceUnivoco, {{QStringLiteral("schemeID"), QStringLiteral("0201")}});
    // Without this test a customer lacking a VAT number would be identified by the country code
    // alone.
    if (!t.partitaIva.trimmed().isEmpty())
        identificativo(a, isoCliente + t.partitaIva.trimmed());
    // The address and name come from the document as typed, while the contact details below come
    // from the counterpart's record.
    indirizzo(a, {t.indirizzo, t.localita, t.cap, t.provincia, isoCliente});
    a.apri("cac:PartyLegalEntity");
    a.testo("cbc:RegistrationName", t.ragioneSociale);
    a.chiudi();
    a.apri("cac:Contact");
    a.testo("cbc:Name", contatti.contatto);
    a.testo("cbc:Telephone", contatti.telefono);
    a.testo("cbc:ElectronicMail", contatti.email);
    a.chiudi();
    a.chiudi();
    a.chiudi();
    if (!dati.codiceOriginatorCustomerParty.trimmed().isEmpty())
        parteCliente(a, "cac:OriginatorCustomerParty", db, dati.codiceOriginatorCustomerParty.trimmed());
    if (!dati.codiceAccountingCustomerParty.trimmed().isEmpty())
        parteCliente(a, "cac:AccountingCustomerParty", db, dati.codiceAccountingCustomerParty.trimmed());

    // A date element cannot be empty: without a date there is no period.
    if (t.dataDDT.isValid()) {
        a.apri("cac:Delivery");
        a.periodo("cac:PromisedDeliveryPeriod", t.dataDDT);
        a.chiudi();
    }
    a.apri("cac:PaymentTerms");
    a.testo("cbc:Note", t.descrizionePagamento);
    a.chiudi();
    // Each discount that is not zero gets its own entry, calculated on the base written with it:
    // 10 percent of 1000.00 gives 100.00.
    for (const double sconto : {t.scontoCliente, t.scontoCliente2, t.scontoPagamento}) {
        if (sconto == 0)
            continue;
        a.apri("cac:AllowanceCharge");
        a.testo("cbc:ChargeIndicator", QStringLiteral("false"));
        a.testo("cbc:AllowanceChargeReason", QStringLiteral("Discount"));
        a.testo("cbc:MultiplierFactorNumeric", FormattaNumeroXML(sconto, 2));
        a.importo("cbc:Amount", merce * sconto / 100);
        a.importo("cbc:BaseAmount", merce);
        a.chiudi();
    }
    a.apri("cac:TaxTotal");
    a.importo("cbc:TaxAmount", imposta);
    a.chiudi();
    a.apri("cac:LegalMonetaryTotal");
    a.importo("cbc:LineExtensionAmount", merce);
    // These totals are taken from the document's own calculation and are not added up again here.
    a.importo("cbc:TaxExclusiveAmount", tot.nettoMerce.toDouble());
    a.importo("cbc:TaxInclusiveAmount", tot.totaleDocumento.toDouble());
    a.importo("cbc:PrepaidAmount", t.acconto.toDouble());
    a.importo("cbc:PayableAmount", tot.totaleDaPagare.toDouble());
    a.chiudi();

    // Rows often share a VAT code, so its rate and category are looked up once and kept for the
    // rest of the document.
    QHash<QString, std::pair<QString, QString>> iva; // code: rate, category
    const QList<RigaDocumento> &righe = doc.righe();
    for (int i = 0; i < righe.size(); ++i) {
        const RigaDocumento &r = righe.at(i);
        // The price as written, to the amounts' decimals: the line's amount is made from it, so
        // that a reader multiplying quantity by price finds the amount written.
        const double prezzo = FormattaNumeroXML(r.prezzo.toDouble(), DecimaliImporti).toDouble();
        a.apri("cac:OrderLine");
        if (i == 0)
            a.testo("cbc:Note", QStringLiteral("Freetext note on line 1"));
        a.apri("cac:LineItem");
        a.testo("cbc:ID", QString::number(i + 1));
        a.testo("cbc:Quantity",
                FormattaNumeroXML(r.quantita, DecimaliQuantita),
                {{QStringLiteral("unitCode"), CodiceUnita(r.unitaMisura)}});
        // With quantity 10 and a price of 1.239 the price is written as 1.24 and the amount as
        // 12.40, not 12.39.
        a.importo("cbc:LineExtensionAmount", r.quantita * prezzo);
        if (r.dataEvasione.isValid()) {
            a.apri("cac:Delivery");
            a.periodo("cac:PromisedDeliveryPeriod", r.dataEvasione);
            a.chiudi();
        }
        a.apri("cac:Price");
        a.importo("cbc:PriceAmount", prezzo);
        // The two discounts are merged into one amount per unit, the second applied to what the
        // first leaves: on 100.00, 10 and 5 percent give 10 + 90 * 5 / 100 = 14.50.
        if (r.sconto1 != 0 || r.sconto2 != 0) {
            const double primo = prezzo * r.sconto1 / 100;
            a.apri("cac:AllowanceCharge");
            a.testo("cbc:ChargeIndicator", QStringLiteral("false"));
            a.importo("cbc:Amount", primo + (prezzo - primo) * r.sconto2 / 100);
            a.chiudi();
        }
        a.chiudi();
        a.apri("cac:Item");
        const QString estesa = GetDescrizioneEstesa(db, r.articolo.trimmed()).trimmed();
        if (!estesa.isEmpty())
            a.testo("cbc:Description", estesa);
        // The outer trim removes the joining blank when either half of the description is empty.
        a.testo("cbc:Name", (r.descrizione.trimmed() + QLatin1Char(' ') + r.descrizione2.trimmed()).trimmed());
        a.apri("cac:SellersItemIdentification");
        a.testo("cbc:ID", r.articolo);
        a.chiudi();
        auto it = iva.find(r.codiceIva);
        if (it == iva.end()) {
            // The rate lookup works on a copy, so the row's own code remains the key of the cache
            // whatever the call does to its argument.
            QString codice = r.codiceIva;
            const QString aliquota = GetAliquotaIva(db, codice);
            it = iva.insert(r.codiceIva,
                            {FormattaNumeroXML(aliquotaDaTesto(aliquota), DecimaliQuantita),
                             CategoriaIva(GetNaturaIvaPA(db, r.codiceIva))});
        }
        a.apri("cac:ClassifiedTaxCategory");
        a.testo("cbc:ID", it->second);
        a.testo("cbc:Percent", it->first);
        a.apri("cac:TaxScheme");
        a.testo("cbc:ID", QStringLiteral("VAT"));
        a.chiudi();
        a.chiudi();
        a.chiudi(); // Item
        a.chiudi(); // LineItem
        a.chiudi(); // OrderLine
    }
    a.chiudi();
    a.w.writeEndDocument();
    return out;
}

// Returns true once the file is written, even if problems were logged, so a caller who wants to
// know about those must look at errori. A failed schema check returns before the disk is touched.
bool clsExportOrdiniXML::MakeOrdinePreconcordato(DatabaseAzienda &db,
                                                 DocumentoVendita &doc,
                                                 const DatiOrdinePreconcordato &dati,
                                                 const QString &nomeFile,
                                                 int &errori)
{
    const TestataDocumento &t = doc.documento().testata;
    const QString regola = QStringLiteral("+") + QString(110, QLatin1Char('-')) + QStringLiteral("+");
    // Cut or padded to 30 characters below, so the length of the heading line does not depend on
    // the number and series.
    const QString numero = QString::number(t.numero) + QLatin1Char(' ') + t.serie;
    QStringList log{QString(),
                    regola,
                    QStringLiteral("\u00A6 ")
                        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
                        + QStringLiteral(" - GENERAZIONE FILE XML ORDINE N. ")
                        + numero.left(30).leftJustified(30, QLatin1Char(' ')) + QString(27, QLatin1Char(' '))
                        + QStringLiteral("\u00A6"),
                    regola,
                    QString()};
    // Numbers the problems on from the caller's counter: with errori at 2 the next one becomes "3)
    // ...". It runs once on each way out, and without problems it still logs the heading. It
    // appends to log, so a second call in the same run would repeat the earlier entries.
    const auto scriviLog = [&](const QStringList &problemi) {
        for (const QString &p : problemi)
            log << QString::number(++errori) + p;
        ScriviLogErroriOrdiniXML(log);
    };

    QStringList problemi;
    const QByteArray xml = CreaXml(db, doc, dati, problemi);
    const QString schema = FileSchemaOrdineXml(db);
    // Without a schema file the check is skipped and the tree is written as built.
    if (!schema.isEmpty()) {
        QStringList err;
        if (!ValidaSchemaFatturaPA(xml, schema, err)) {
            problemi << QStringLiteral(") VERIFICA OFFLINE DEL FILE 'ORDINE ELETTRONICO' TRAMITE SCHEMA XSD");
            for (const QString &e : err)
                problemi << QStringLiteral(") ") + e;
            scriviLog(problemi);
            return false;
        }
    }
    // The folder is created first, as writing into a missing one would fail.
    QDir().mkpath(QFileInfo(nomeFile).absolutePath());
    // Handed to the customer's system: whole or not at all, readable by its owner only.
    if (QString perche; !FileInUscita::scriviSubito(nomeFile, xml, &perche)) {
        problemi << QStringLiteral(") %1: scrittura non riuscita (%2)").arg(nomeFile, perche);
        scriviLog(problemi);
        return false;
    }
    scriviLog(problemi);
    return true;
}

void clsExportOrdiniXML::Registra()
{
    // The function is handed over by address, so it must stay static and keep the signature the
    // setter expects.
    ImpostaScrittoreOrdinePreconcordato(&clsExportOrdiniXML::MakeOrdinePreconcordato);
}
