/*
 * Reads a received electronic invoice into a FatturaRicevuta and can save its attachments.
 * LeggiFatturaRicevuta drives the reading: it opens envelopes until the bytes look like XML,
 * converts UTF-16, refuses a DOCTYPE, parses with libxml2 and fills parties and bodies through
 * lookups by local name. The order matters, since the prolog scan works on single bytes and needs
 * the text already converted. When bytes had to be unwrapped or converted, fileXml names a plain
 * copy in the Temp folder instead of the received file. SalvaAllegatiFatturaRicevuta works later
 * from the filled structure and derives its folder from fileXml.
 */
#include "einvoice/LetturaFatturaRicevuta.h"
#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/LibreriaCrypto.h"
#include "core/LibreriaXml.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// ---- the bytes of the file, from envelope to XML ----

bool spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Index of the first byte after an optional UTF-8 byte order mark: 3 with the mark, 0 without.
qsizetype dopoBom(const QByteArray &b)
{
    return b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

enum class Utf16 { No, LittleEndian, BigEndian };

// UTF-16 by its BOM, or by the pattern of "<?" without one.
Utf16 rilevaUtf16(const QByteArray &b)
{
    if (b.startsWith("\xFF\xFE"))
        return Utf16::LittleEndian;
    if (b.startsWith("\xFE\xFF"))
        return Utf16::BigEndian;
    // Without a mark, "<?" in little endian is 3C 00 3F 00. Only the zero bytes and the "<" are
    // compared, so a root element without a declaration, such as "<F", is recognised too.
    if (b.size() >= 4 && b[0] == '<' && b[1] == '\0' && b[2] != '\0' && b[3] == '\0')
        return Utf16::LittleEndian;
    if (b.size() >= 4 && b[0] == '\0' && b[1] == '<' && b[2] == '\0' && b[3] != '\0')
        return Utf16::BigEndian;
    return Utf16::No;
}

// Content that begins, after an optional UTF-8 BOM and blanks, with "<".
bool sembraXml(const QByteArray &b)
{
    // Tested before the byte scan, because big endian text starts with FE or a zero byte and would
    // fail the test for "<".
    if (rilevaUtf16(b) != Utf16::No)
        return true;
    for (qsizetype i = dopoBom(b); i < b.size(); ++i) {
        if (spazio(b[i]))
            continue;
        return b[i] == '<';
    }
    return false;
}

// The characters of Base64 text as the exchange system writes it: the alphabet, "=" and line
// breaks. An empty text is not an envelope.
bool isBase64(const QByteArray &b)
{
    // Stays false for an empty text or one of line breaks alone. A single byte outside the
    // alphabet refuses the whole text, so the dashes of a PEM envelope make it fall through to the
    // next test of the caller.
    bool qualcosa = false;
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n')
            continue;
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '+' || c == '/'
              || c == '='))
            return false;
        qualcosa = true;
    }
    return qualcosa;
}

// The OpenSSL functions are reached through a table loaded at run time. unique_ptr does not call
// its deleter on null, so the table is known to exist whenever this runs.
struct LiberaCms
{
    void operator()(CMS_ContentInfo *c) const { Crypto::funzioni()->CMS_ContentInfo_free(c); }
};
struct LiberaBio
{
    void operator()(BIO *b) const { Crypto::funzioni()->BIO_free(b); }
};

// The distinction steers the caller: NonCms lets it try the next way of opening the file, while
// Alterata ends the reading at once.
enum class BustaCms {
    NonCms,   // not a CMS envelope, or one with no content (a detached signature)
    Firmata,  // signed content, the signature verified over it
    Alterata, // signed content that the signature does not match, or no signature at all
};

// The content of a CMS envelope (DER or BER), given only when a signature verifies over it. The
// signer's certificate and chain are not checked (the certificates of real files expire); the
// signature is.
BustaCms contenutoCms(const QByteArray &busta, QByteArray &contenuto)
{
    // BIO_new_mem_buf takes its length as an int, hence the upper limit. Without the library the
    // envelope counts as NonCms, which leaves the outside client as the remaining way.
    const Crypto::Funzioni *c = Crypto::funzioni();
    if (!c || busta.size() > std::numeric_limits<int>::max())
        return BustaCms::NonCms;
    // The memory BIO reads straight from busta without copying it, so busta must stay alive and
    // unchanged while bio is in use.
    std::unique_ptr<BIO, LiberaBio> bio(c->BIO_new_mem_buf(busta.constData(), int(busta.size())));
    if (!bio)
        return BustaCms::NonCms;
    std::unique_ptr<CMS_ContentInfo, LiberaCms> cms(c->d2i_CMS_bio(bio.get(), nullptr));
    // A failed parse is normal here, as it is how other formats are told apart. Its entries are
    // removed from OpenSSL's error queue so that they are not mistaken for errors of a later call.
    c->ERR_clear_error();
    if (!cms)
        return BustaCms::NonCms;
    // The returned pointer belongs to cms and must not be freed. A null content behind it marks a
    // detached signature, which holds nothing to read.
    ASN1_OCTET_STRING **pos = c->CMS_get0_content(cms.get());
    if (!pos || !*pos)
        return BustaCms::NonCms;
    // A CMS structure of another kind, such as encrypted data, has content but no signature to
    // verify, so it is refused instead of being passed on.
    if (c->OBJ_obj2nid(c->CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return BustaCms::Alterata;
    std::unique_ptr<BIO, LiberaBio> out(c->BIO_new(c->BIO_s_mem()));
    if (!out)
        return BustaCms::Alterata;
    // No certificates are supplied, so the signer's one must be inside the envelope. CMS_BINARY
    // keeps the content from being converted as text, and the verified bytes are written to out.
    const int ok = c->CMS_verify(cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    c->ERR_clear_error();
    if (ok != 1)
        return BustaCms::Alterata;
    // dati points into the buffer owned by out. The QByteArray built from it is a deep copy and
    // outlives the BIO.
    char *dati = nullptr;
    const long n = c->datiMemoria(out.get(), &dati);
    contenuto = QByteArray(dati, int(n));
    return BustaCms::Firmata;
}

// PEM: the Base64 between the BEGIN and END lines.
bool decodificaPem(const QByteArray &b, QByteArray &der)
{
    const qsizetype inizio = b.indexOf("-----BEGIN");
    if (inizio < 0)
        return false;
    // The data starts after the line break of the BEGIN line, whose label is not examined. An
    // envelope without that line break, or without an END line after it, is refused.
    const qsizetype dopoInizio = b.indexOf('\n', inizio);
    const qsizetype fine = b.indexOf("-----END", dopoInizio < 0 ? inizio : dopoInizio);
    if (dopoInizio < 0 || fine < 0)
        return false;
    // fromBase64 skips the line breaks within the block, so they need no removal first.
    der = QByteArray::fromBase64(b.mid(dopoInizio + 1, fine - dopoInizio - 1));
    return !der.isEmpty();
}

// A plain name for a file of ours in the Temp folder: the received name without ".p7m", ending
// in ".xml".
QString nomeCopia(const QString &percorso)
{
    QString nome = QFileInfo(percorso).fileName();
    // A loop, since a file signed more than once carries the suffix more than once:
    // "a.xml.p7m.p7m" becomes "a.xml", and "a.p7m" becomes "a.xml" through the step below.
    while (nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive))
        nome.chop(4);
    if (!nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        nome += QStringLiteral(".xml");
    return nome;
}

bool scriviFile(const QString &percorso, const QByteArray &dati)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed write
    // leaves an earlier file of that name intact.
    QSaveFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size() && f.commit();
}

// A working copy in the Temp folder: no sync to disk (it is made again at every read), and a
// new file, never one that a link left there points to.
bool scriviCopiaDiLavoro(const QString &percorso, const QByteArray &dati)
{
    // The result is not needed: if something still stands at that path, NewOnly makes the open
    // fail.
    QFile::remove(percorso);
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(dati) == dati.size() && f.flush();
}

// The outside exchange client extracts an envelope the library could not open: its arguments
// are a list, never a command line for a shell.
bool estraiConClient(const QString &comando, const QByteArray &busta, const QString &cartella, QByteArray &contenuto)
{
    // The folder gets a unique name and is deleted with its contents when dir goes out of scope,
    // so the extracted file must be read into contenuto before returning.
    QTemporaryDir dir(cartella + QStringLiteral("/estrazione-XXXXXX"));
    if (!dir.isValid())
        return false;
    const QString in = dir.filePath(QStringLiteral("busta.p7m"));
    const QString out = dir.filePath(QStringLiteral("contenuto.xml"));
    if (!scriviCopiaDiLavoro(in, busta))
        return false;
    QProcess p;
    p.setProgram(comando);
    p.setArguments({QStringLiteral("-E:EX"), QStringLiteral("-1:") + in, QStringLiteral("-2:") + out});
    p.start();
    // -1 means no time limit: the call blocks until the client ends. Success is then judged by the
    // output file, which must exist and hold something.
    if (!p.waitForStarted() || !p.waitForFinished(-1))
        return false;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    contenuto = f.readAll();
    return !contenuto.isEmpty();
}

// The prolog, skipped up to the root element: a DOCTYPE there (internal subset, external DTD,
// entity declarations) refuses the file before the parser sees it.
enum class Prologo { Ok, Doctype, NonXml };
// Walks over blanks, processing instructions and comments until something decides. Text before the
// first tag, an unclosed construct or the end of the data gives NonXml.
Prologo esaminaPrologo(const QByteArray &b)
{
    qsizetype i = dopoBom(b);
    const qsizetype n = b.size();
    while (i < n) {
        if (spazio(b[i])) {
            ++i;
            continue;
        }
        if (b[i] != '<')
            return Prologo::NonXml;
        if (b.mid(i, 2) == "<?") {
            // The search starts after the opening characters, so in "<?>" the question mark cannot
            // serve both as opening and as closing. The comment branch does the same with its four
            // characters.
            const qsizetype f = b.indexOf("?>", i + 2);
            if (f < 0)
                return Prologo::NonXml;
            i = f + 2;
        } else if (b.mid(i, 4) == "<!--") {
            // Comments must be tested before the general "<!" case, which they also match. A
            // DOCTYPE written inside a comment is thus skipped with it.
            const qsizetype f = b.indexOf("-->", i + 4);
            if (f < 0)
                return Prologo::NonXml;
            i = f + 3;
        } else if (b.mid(i, 2) == "<!") {
            return Prologo::Doctype;
        } else {
            return Prologo::Ok;
        }
    }
    return Prologo::NonXml;
}

// UTF-16 becomes UTF-8, and a declaration naming UTF-16 is made to name UTF-8: the parser then
// reads what the text really is.
bool transcodifica(QByteArray &xml)
{
    // The two groups keep the spacing and the quotes, so only the name between them changes. The
    // closing quote must follow directly, so "utf-16le" is left alone.
    static const QRegularExpression dichiarazione(QStringLiteral(R"((encoding\s*=\s*["'])utf-16(["']))"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const Utf16 u = rilevaUtf16(xml);
    QString testo;
    if (u != Utf16::No) {
        QStringDecoder dec(u == Utf16::LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The decoder converts only when its result is assigned to the QString, so hasError has a
        // meaning only after this line.
        testo = dec.decode(xml);
        if (dec.hasError())
            return false;
        // A mark still present would be carried by toUtf8 into the new text as a character of its
        // own.
        if (testo.startsWith(QChar(0xFEFF)))
            testo.remove(0, 1);
    } else {
        // Only the declaration is looked at: the text stays as it was.
        const qsizetype fine = xml.indexOf("?>");
        if (fine < 0)
            return true;
        // Covers single-byte text whose declaration wrongly says UTF-16. Latin-1 maps each byte to
        // one character and back, so the position found in the bytes stays valid and the rest of
        // the declaration returns unchanged.
        const QString decl = QString::fromLatin1(xml.left(fine));
        if (!dichiarazione.match(decl).hasMatch())
            return true;
        QString nuova = decl;
        nuova.replace(dichiarazione, QStringLiteral("\\1utf-8\\2"));
        xml = nuova.toLatin1() + xml.mid(fine);
        return true;
    }
    const qsizetype fine = testo.indexOf(QLatin1String("?>"));
    if (fine >= 0) {
        QString decl = testo.left(fine);
        decl.replace(dichiarazione, QStringLiteral("\\1utf-8\\2"));
        testo = decl + testo.mid(fine);
    }
    xml = testo.toUtf8();
    return true;
}

// ---- the DOM, by local names ----

// Reached only past a document read, which needed the library.
const Xml::Funzioni &libxml()
{
    // Dereferences without a test. LeggiFatturaRicevuta checks that the library is loaded before
    // its first use, and that check must stay ahead of the parse.
    return *Xml::funzioni();
}

struct LiberaDoc
{
    void operator()(xmlDoc *d) const { libxml().xmlFreeDoc(d); }
};

// libxml2 keeps the namespace prefix apart from the name, so "p:FatturaElettronica" and
// "FatturaElettronica" both match. A null node gives false, which callers rely on.
bool nome(const xmlNode *n, const char *locale)
{
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(n->name), locale) == 0;
}

// The first descendant (any depth, document order) with that local name.
const xmlNode *discendente(const xmlNode *da, const char *locale)
{
    if (!da)
        return nullptr;
    // Goes down into each child completely before turning to its next sibling; that gives document
    // order. A match deep inside the first child therefore wins over a direct child that comes
    // later.
    for (const xmlNode *c = da->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (nome(c, locale))
            return c;
        if (const xmlNode *t = discendente(c, locale))
            return t;
    }
    return nullptr;
}

// A path of "//" steps: each step any depth below the one before.
const xmlNode *percorso(const xmlNode *da, std::initializer_list<const char *> passi)
{
    // Each step goes on from the first match alone, with no return to a later one. If the first
    // IdFiscaleIVA lacks IdPaese, the result is null even when a second one has it.
    const xmlNode *n = da;
    for (const char *p : passi) {
        n = discendente(n, p);
        if (!n)
            return nullptr;
    }
    return n;
}

// Collects matches at any depth in document order, but does not look inside a match, so an element
// nested in another of the same name is not listed.
void discendenti(const xmlNode *da, const char *locale, QList<const xmlNode *> &trovati)
{
    for (const xmlNode *c = da ? da->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (nome(c, locale))
            trovati << c;
        else
            discendenti(c, locale, trovati);
    }
}

// Direct children only, unlike discendente. It suits repeated blocks, where a like-named element
// further down must not be mixed in. A null parent gives an empty list.
QList<const xmlNode *> figli(const xmlNode *da, const char *locale)
{
    QList<const xmlNode *> r;
    for (const xmlNode *c = da ? da->children : nullptr; c; c = c->next)
        if (nome(c, locale))
            r << c;
    return r;
}

QString testo(const xmlNode *n)
{
    if (!n)
        return {};
    // Joins the text of the node and everything below it into a newly allocated string, which has
    // to be released through the library. Surrounding blanks are kept; callers trim where it
    // matters.
    xmlChar *t = libxml().xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(t));
    libxml().libera(t);
    return s;
}

QString testo(const xmlNode *da, std::initializer_list<const char *> passi)
{
    return testo(percorso(da, passi));
}

// The first direct child with that name, or an empty text without one. Inside repeated blocks it
// is used instead of the path lookup, which would also accept a deeper element.
QString figlio(const xmlNode *da, const char *locale)
{
    const auto f = figli(da, locale);
    return f.isEmpty() ? QString() : testo(f.first());
}

Valuta importo(const QString &t)
{
    // Accepts an optional sign, digits and a decimal point: "-12.50" passes, while "12,50", "1e3"
    // and an empty text give a default Valuta. A missing amount therefore looks the same as a
    // malformed one.
    static const QRegularExpression forma(QStringLiteral(R"(^[+-]?\d+(\.\d+)?$)"));
    const QString s = t.trimmed();
    if (!forma.match(s).hasMatch())
        return {};
    return Valuta::daTesto(s).value_or(Valuta());
}

void leggiSoggettoOrdinaria(const xmlNode *s, SoggettoFatturaRicevuta &r)
{
    // Searching below DatiAnagrafici, and below Sede for the address, keeps out like-named
    // elements of other blocks in the same party. A missing block is null, and the lookups on it
    // give empty texts.
    const xmlNode *a = discendente(s, "DatiAnagrafici");
    r.idPaese = testo(a, {"IdFiscaleIVA", "IdPaese"});
    r.idCodice = testo(a, {"IdFiscaleIVA", "IdCodice"});
    r.codiceFiscale = testo(a, {"CodiceFiscale"});
    r.denominazione = testo(a, {"Anagrafica", "Denominazione"});
    r.cognome = testo(a, {"Anagrafica", "Cognome"});
    r.nome = testo(a, {"Anagrafica", "Nome"});
    const xmlNode *sede = discendente(s, "Sede");
    r.indirizzo = testo(sede, {"Indirizzo"});
    r.numeroCivico = testo(sede, {"NumeroCivico"});
    r.cap = testo(sede, {"CAP"});
    r.comune = testo(sede, {"Comune"});
    r.provincia = testo(sede, {"Provincia"});
    r.nazione = testo(sede, {"Nazione"});
    r.email = testo(s, {"Contatti", "Email"});
}

// The address part for simplified invoices, where it is read separately from the names. With a
// null sede the six address fields become empty.
void leggiSede(const xmlNode *sede, SoggettoFatturaRicevuta &r)
{
    r.indirizzo = testo(sede, {"Indirizzo"});
    r.numeroCivico = testo(sede, {"NumeroCivico"});
    r.cap = testo(sede, {"CAP"});
    r.comune = testo(sede, {"Comune"});
    r.provincia = testo(sede, {"Provincia"});
    r.nazione = testo(sede, {"Nazione"});
}

void leggiAllegati(const xmlNode *corpo, CorpoFatturaRicevuta &c)
{
    QList<const xmlNode *> allegati;
    // An invoice may hold several Allegati blocks, and each becomes one entry in file order. The
    // content is decoded in memory; nothing goes to disk until SalvaAllegatiFatturaRicevuta.
    discendenti(corpo, "Allegati", allegati);
    for (const xmlNode *a : allegati) {
        AllegatoRicevuto r;
        r.nome = figlio(a, "NomeAttachment");
        r.algoritmoCompressione = figlio(a, "AlgoritmoCompressione");
        r.formato = figlio(a, "FormatoAttachment");
        r.descrizione = figlio(a, "DescrizioneAttachment");
        // Characters outside the alphabet (line breaks) are skipped, as the exchange system's
        // files break long lines.
        r.contenuto = QByteArray::fromBase64(figlio(a, "Attachment").toLatin1());
        c.allegati << r;
    }
}

// Fills c from one body of an ordinary invoice: document data, lines, VAT summary, payments and,
// on request, attachments. Elements that are absent give empty texts or default values and do not
// stop the reading.
void leggiCorpoOrdinaria(const xmlNode *b, bool allegati, CorpoFatturaRicevuta &c)
{
    const xmlNode *dg = percorso(b, {"DatiGenerali", "DatiGeneraliDocumento"});
    c.tipoDocumento = testo(dg, {"TipoDocumento"});
    c.divisa = testo(dg, {"Divisa"});
    c.data = testo(dg, {"Data"});
    c.numero = testo(dg, {"Numero"});
    c.importoTotaleDocumento = importo(testo(dg, {"ImportoTotaleDocumento"}));

    const xmlNode *beni = discendente(b, "DatiBeniServizi");
    QList<const xmlNode *> linee;
    discendenti(beni, "DettaglioLinee", linee);
    c.linee.reserve(linee.size());
    for (const xmlNode *l : linee) {
        LineaFatturaRicevuta r;
        // A line number that is missing or not an integer becomes 0.
        r.numeroLinea = figlio(l, "NumeroLinea").trimmed().toInt();
        // A line may carry several article codes. Type and value are read from the same
        // CodiceArticolo, so each pair stays together and in file order.
        for (const xmlNode *ca : figli(l, "CodiceArticolo"))
            r.codici << CodiceArticoloRicevuto{figlio(ca, "CodiceTipo"), figlio(ca, "CodiceValore")};
        r.descrizione = figlio(l, "Descrizione");
        r.quantita = NumeroFatturaRicevuta(figlio(l, "Quantita"));
        r.unitaMisura = figlio(l, "UnitaMisura");
        r.prezzoUnitario = NumeroFatturaRicevuta(figlio(l, "PrezzoUnitario"));
        r.prezzoTotale = importo(figlio(l, "PrezzoTotale"));
        r.aliquotaIva = NumeroFatturaRicevuta(figlio(l, "AliquotaIVA"));
        r.natura = figlio(l, "Natura");
        c.linee << r;
    }
    // The summary rows carry some of the same element names as the lines, such as AliquotaIVA and
    // Natura. Reading each from its own block keeps the two apart.
    for (const xmlNode *d : figli(beni, "DatiRiepilogo")) {
        RiepilogoIvaRicevuto r;
        r.aliquotaIva = NumeroFatturaRicevuta(figlio(d, "AliquotaIVA"));
        r.natura = figlio(d, "Natura");
        r.imponibileImporto = importo(figlio(d, "ImponibileImporto"));
        r.imposta = importo(figlio(d, "Imposta"));
        r.esigibilitaIva = figlio(d, "EsigibilitaIVA");
        r.riferimentoNormativo = figlio(d, "RiferimentoNormativo");
        c.riepilogo << r;
    }
    QList<const xmlNode *> pagamenti;
    // Payment blocks may repeat, each with its own conditions and details. The file order is kept
    // because primoDettaglioPagamento depends on it.
    discendenti(b, "DatiPagamento", pagamenti);
    for (const xmlNode *p : pagamenti) {
        DatiPagamentoRicevuti dp;
        dp.condizioniPagamento = figlio(p, "CondizioniPagamento");
        for (const xmlNode *d : figli(p, "DettaglioPagamento")) {
            DettaglioPagamentoRicevuto r;
            r.beneficiario = figlio(d, "Beneficiario");
            r.modalitaPagamento = figlio(d, "ModalitaPagamento");
            r.dataScadenzaPagamento = figlio(d, "DataScadenzaPagamento");
            r.importoPagamento = importo(figlio(d, "ImportoPagamento"));
            r.istitutoFinanziario = figlio(d, "IstitutoFinanziario");
            r.iban = figlio(d, "IBAN");
            r.abi = figlio(d, "ABI");
            r.cab = figlio(d, "CAB");
            r.bic = figlio(d, "BIC");
            dp.dettagli << r;
        }
        c.pagamenti << dp;
    }
    if (allegati)
        leggiAllegati(b, c);
}

// In a simplified invoice each DatiBeniServizi carries its own amount and VAT, so it becomes one
// entry of blocchi. Lines, summary and payments of c are not filled on this path.
void leggiCorpoSemplificata(const xmlNode *b, CorpoFatturaRicevuta &c)
{
    const xmlNode *dg = percorso(b, {"DatiGenerali", "DatiGeneraliDocumento"});
    c.tipoDocumento = testo(dg, {"TipoDocumento"});
    c.divisa = testo(dg, {"Divisa"});
    c.data = testo(dg, {"Data"});
    c.numero = testo(dg, {"Numero"});
    QList<const xmlNode *> blocchi;
    discendenti(b, "DatiBeniServizi", blocchi);
    for (const xmlNode *d : blocchi) {
        BloccoSemplificataRicevuto r;
        r.descrizione = figlio(d, "Descrizione");
        r.importo = importo(figlio(d, "Importo"));
        // Only the first DatiIVA of a block is read. Without one, aliquota and imposta keep the
        // initial values of the structure.
        const auto iva = figli(d, "DatiIVA");
        if (!iva.isEmpty()) {
            r.aliquota = NumeroFatturaRicevuta(figlio(iva.first(), "Aliquota"));
            r.imposta = importo(figlio(iva.first(), "Imposta"));
        }
        r.natura = figlio(d, "Natura");
        c.blocchi << r;
    }
}

// Read position over bytes that belong to someone else: dati must outlive the parse and not change
// during it.
struct LetturaIo
{
    const QByteArray *dati;
    qsizetype pos = 0;
};

int leggiIo(void *contesto, char *buffer, int len)
{
    auto *io = static_cast<LetturaIo *>(contesto);
    // Gives at most what is left, and 0 at the end, which tells libxml2 that the input is over.
    // With 10000 bytes and a buffer of 4000 the calls return 4000, 4000, 2000 and 0.
    const qsizetype n = std::min<qsizetype>(len, io->dati->size() - io->pos);
    std::memcpy(buffer, io->dati->constData() + io->pos, size_t(n));
    io->pos += n;
    return int(n);
}

// The bytes belong to the caller, so there is nothing to release; 0 reports success to libxml2.
int chiudiIo(void *)
{
    return 0;
}

QString percorsoLeggibile(const QString &percorso)
{
    return QDir::toNativeSeparators(percorso);
}

// Builds the result of a refused read: messaggio is the text for the user, registro the steps
// taken up to the refusal.
EsitoLetturaFattura errore(ErroreLetturaFattura e, const QString &messaggio, QStringList registro = {})
{
    EsitoLetturaFattura r;
    r.errore = e;
    r.messaggio = messaggio;
    r.registro = std::move(registro);
    return r;
}

QString messaggioNonXml(const QString &percorso)
{
    return QStringLiteral("Impossibile elaborare il file '%1' in quanto non in formato XML, operazione interrotta.")
        .arg(percorsoLeggibile(percorso));
}

QString messaggioEstrazione(const QString &percorso)
{
    return QStringLiteral("Impossibile estrarre il contenuto del file '%1', verificare che il file sia nel formato "
                          "corretto e che si disponga dei permessi di scrittura nella cartella che lo contiene "
                          "(necessari per l'operazione di estrazione), operazione interrotta.")
        .arg(percorsoLeggibile(percorso));
}

} // namespace

QString SoggettoFatturaRicevuta::nomeElenco() const
{
    // Trimming serves only the test: a name of blanks alone falls back to surname and first name,
    // while a real one is returned as the file wrote it.
    if (!denominazione.trimmed().isEmpty())
        return denominazione;
    return cognome + QLatin1Char(' ') + nome;
}

// Builds a file name from texts the sender chose. With nome "C:\doc\fattura", formato "PDF" and
// algorithm "ZIP", the path is cut to "fattura", the missing extension gives "fattura.PDF" and the
// compression gives "fattura.PDF.zip". A name that already ends in ".zip" is not extended again.
QString AllegatoRicevuto::nomeFile() const
{
    // Only the last component of whatever the file names, without control characters.
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    n.removeIf([](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
    n = n.trimmed();
    if (!n.contains(QLatin1Char('.')) && !formato.isEmpty()) {
        QString f = formato;
        // formato is added after the path was cut from the name, so its separators must go here;
        // otherwise they would bring a folder back into the result.
        f.remove(QLatin1Char('.'));
        f.remove(QLatin1Char('/'));
        f.remove(QLatin1Char('\\'));
        n += QLatin1Char('.') + f;
    }
    const QString alg = algoritmoCompressione.trimmed().toLower();
    if (alg == QLatin1String("zip") || alg == QLatin1String("rar")) {
        const qsizetype p = n.lastIndexOf(QLatin1Char('.'));
        const QString est = p < 0 ? QString() : n.mid(p + 1).toLower();
        if (est != alg)
            n += QLatin1Char('.') + alg;
    }
    // A name of dots alone would name a folder.
    if (n.isEmpty() || n.count(QLatin1Char('.')) == n.size())
        n = QStringLiteral("allegato");
    return n;
}

// Payment blocks without details are passed over. The pointer leads into this object's own list,
// so it must not be kept once pagamenti changes or the body is destroyed; null means there is no
// detail at all.
const DettaglioPagamentoRicevuto *CorpoFatturaRicevuta::primoDettaglioPagamento() const
{
    for (const auto &p : pagamenti)
        if (!p.dettagli.isEmpty())
            return &p.dettagli.first();
    return nullptr;
}

double NumeroFatturaRicevuta(const QString &testo)
{
    bool ok = false;
    // The C locale makes the decimal point independent of the user's regional settings. Missing or
    // unreadable text gives 0.0, just as a written zero does.
    const double v = QLocale::c().toDouble(testo.trimmed(), &ok);
    return ok ? v : 0.0;
}

QString DataFatturaRicevuta(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!forma.match(testo).hasMatch())
        return testo;
    // Rearranges yyyy-mm-dd into dd/mm/yyyy by position: day from 8, month from 5, year from 0.
    // Text of another shape, such as one with a time zone suffix, has already been returned
    // unchanged.
    return testo.mid(8, 2) + QLatin1Char('/') + testo.mid(5, 2) + QLatin1Char('/') + testo.left(4);
}

QString ComandoClienteScambio(DatabaseAzienda &db)
{
    const QString c = LeggiRiferimento(db, QStringLiteral("Comando Norvatel")).trimmed();
    if (c.isEmpty())
        return {};
    const QFileInfo fi(c);
    // The setting must be the path of an executable file alone; with arguments after it, isFile
    // would fail. An empty result switches off the extraction by the outside client.
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

QString GetPathAttachmentTmp(const QString &cartellaRadice, const QString &fileXml)
{
    QString nome = QFileInfo(fileXml).fileName();
    // Turns the file name into a folder name, so "a b.xml" gives "a_b_xml". The path is only
    // computed here; the folder is created when the first attachment is saved.
    nome.replace(QLatin1Char('.'), QLatin1Char('_'));
    nome.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QDir(cartellaRadice).filePath(nome);
}

namespace {

// A name no other attachment of the invoice has taken (" (2)", " (3)" ... before the extension),
// short enough for any file system.
QString nomeUnico(const QString &nome, QSet<QString> &usati)
{
    // A dot at position 0 does not start an extension, so ".pdf" counts entirely as the stem.
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    QString radice = punto > 0 ? nome.left(punto) : nome;
    QString estensione = punto > 0 ? nome.mid(punto) : QString();
    constexpr int MassimoByte = 200; // under the 255 of a file name, with room for the counter
    // The limit applies to encoded bytes, as an accented letter can take more than one. The stem
    // is shortened first, down to one character, then the extension: 250 plain letters with ".pdf"
    // keep 196 letters, which makes 200 bytes.
    while (QFile::encodeName(radice + estensione).size() > MassimoByte) {
        if (radice.size() > 1)
            radice.chop(1);
        else
            estensione.chop(1);
    }
    for (int n = 1;; ++n) {
        // Names are compared in lower case, since some file systems treat "A.pdf" and "a.pdf" as
        // one file. The second of these becomes "a (2).pdf".
        const QString candidato = n == 1 ? radice + estensione : radice + QStringLiteral(" (%1)").arg(n) + estensione;
        if (!usati.contains(candidato.toLower())) {
            usati.insert(candidato.toLower());
            return candidato;
        }
    }
}

} // namespace

// Saves the attachments of all bodies into one folder and goes on after a failure, so one bad file
// does not hold back the others. False means at least one was not saved. percorsiSalvati is added
// to, not cleared.
bool SalvaAllegatiFatturaRicevuta(const FatturaRicevuta &fattura,
                                  const QString &cartellaRadice,
                                  QStringList &percorsiSalvati,
                                  QStringList *nonSalvati)
{
    const QString cartella = GetPathAttachmentTmp(cartellaRadice, fattura.fileXml);
    const auto fallito = [&](const QString &nome) {
        if (nonSalvati)
            *nonSalvati << QStringLiteral("Impossibile salvare l'allegato '%1' nella cartella '%2'.")
                               .arg(nome, QDir::toNativeSeparators(cartella));
    };
    bool ok = true;
    bool creata = false;
    // Shared by all bodies, because their attachments end up in the same folder and could
    // overwrite each other.
    QSet<QString> usati;
    for (const auto &c : fattura.corpi) {
        for (const auto &a : c.allegati) {
            const QString nome = nomeUnico(a.nomeFile(), usati);
            // The folder is made only when there is something to save, and tried again for each
            // attachment until it succeeds.
            if (!creata && !QDir().mkpath(cartella)) {
                fallito(nome);
                ok = false;
                continue;
            }
            creata = true;
            const QString p = QDir(cartella).filePath(nome);
            // The folder of the final path is compared before writing, so a name that would lead
            // elsewhere is reported as failed and nothing is written for it.
            if (QFileInfo(p).absolutePath() != QFileInfo(cartella).absoluteFilePath() || !scriviFile(p, a.contenuto)) {
                fallito(nome);
                ok = false;
                continue;
            }
            percorsiSalvati << p;
        }
    }
    return ok;
}

EsitoLetturaFattura LeggiFatturaRicevuta(const QString &percorsoFile,
                                         FatturaRicevuta &fattura,
                                         const OpzioniLetturaFattura &opzioni)
{
    // Clears what an earlier read left in the structure. A refusal further down can still leave it
    // partly filled, so the returned result decides whether it may be used.
    fattura = FatturaRicevuta();
    fattura.fileRicevuto = percorsoFile;
    QStringList registro;

    const QString estensione = QFileInfo(percorsoFile).suffix().toLower();
    if (estensione != QLatin1String("xml") && estensione != QLatin1String("p7m"))
        return errore(ErroreLetturaFattura::NonXml, messaggioNonXml(percorsoFile));

    QByteArray dati;
    {
        QFile f(percorsoFile);
        if (!QFileInfo(percorsoFile).isFile() || !f.open(QIODevice::ReadOnly))
            return errore(ErroreLetturaFattura::FileNonApribile,
                          QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."));
        dati = f.readAll();
    }

    const QString cartellaTemp = opzioni.cartellaTemp.isEmpty() ? Ambiente::cartellaTempSessione()
                                                                : opzioni.cartellaTemp;
    bool copia = false;

    // Envelopes are opened until the content is XML.
    bool clienteUsato = false;
    // Each pass removes one layer, cheapest test first. A .p7m holding Base64 of a signed envelope
    // takes two passes, Base64 and then CMS, after which the content starts with "<" and the loop
    // ends.
    while (!sembraXml(dati)) {
        QByteArray interno;
        if (isBase64(dati)) {
            // Four characters give at most three bytes, so this step makes the data smaller, as
            // the size check at the end of the pass expects.
            interno = QByteArray::fromBase64(dati);
            registro << QStringLiteral("Busta in formato Base64 decodificata.");
        } else if (dati.contains("-----BEGIN") && decodificaPem(dati, interno)) {
            registro << QStringLiteral("Busta in formato PEM decodificata.");
        } else if (const BustaCms busta = contenutoCms(dati, interno); busta != BustaCms::NonCms) {
            // Returning here keeps the outside client from being tried on an envelope whose
            // signature failed.
            if (busta == BustaCms::Alterata) {
                registro << QStringLiteral("La firma della busta non corrisponde al contenuto: il file è stato "
                                           "alterato dopo la firma.");
                return errore(ErroreLetturaFattura::EstrazioneFallita, messaggioEstrazione(percorsoFile), registro);
            }
            // One signed layer is enough: the flag stays set whatever further layers are opened.
            fattura.firmata = true;
            registro << QStringLiteral("Contenuto estratto dalla busta firmata e firma verificata: il certificato del "
                                       "firmatario non viene verificato.");
        } else if (!clienteUsato && !opzioni.comandoClienteScambio.isEmpty() && QDir().mkpath(cartellaTemp)
                   && estraiConClient(opzioni.comandoClienteScambio, dati, cartellaTemp, interno)) {
            // Set before the size check below, which then accepts output that is not smaller than
            // the envelope. It also keeps the client from running a second time, so the loop
            // cannot go on through it.
            clienteUsato = true;
            fattura.firmata = true;
            registro << QStringLiteral("Contenuto estratto dal programma di interscambio: il certificato del "
                                       "firmatario non viene verificato.");
        } else if (copia || estensione == QLatin1String("xml")) {
            // What an envelope held, or a file named as XML, that is neither XML nor an envelope.
            return errore(ErroreLetturaFattura::NonXml, messaggioNonXml(percorsoFile), registro);
        } else {
            return errore(ErroreLetturaFattura::EstrazioneFallita, messaggioEstrazione(percorsoFile), registro);
        }
        // Each level opened here is smaller than the one around it; the client is asked once.
        if (interno.isEmpty() || (interno.size() >= dati.size() && !clienteUsato))
            return errore(ErroreLetturaFattura::EstrazioneFallita, messaggioEstrazione(percorsoFile), registro);
        dati = std::move(interno);
        // From here on the bytes in memory differ from the received file, so a successful read has
        // to leave a copy for fileXml to name.
        copia = true;
    }

    // transcodifica returns true whether or not it changed anything, so the comparison is what
    // detects a conversion. The QByteArray shares its data until one side is modified.
    const QByteArray prima = dati;
    if (!transcodifica(dati))
        return errore(ErroreLetturaFattura::NonXml, messaggioNonXml(percorsoFile), registro);
    if (dati != prima) {
        copia = true;
        registro << QStringLiteral("File in UTF-16 convertito in UTF-8 in una copia di lavoro.");
    }

    // Has to come after transcodifica: in UTF-16 the zero bytes between the characters would hide
    // "<!" from this scan.
    switch (esaminaPrologo(dati)) {
    case Prologo::Doctype:
        return errore(ErroreLetturaFattura::Doctype,
                      QStringLiteral("Il file '%1' contiene una dichiarazione DOCTYPE, che una fattura elettronica non "
                                     "prevede: il file non viene letto, operazione interrotta.")
                          .arg(percorsoLeggibile(percorsoFile)),
                      registro);
    case Prologo::NonXml:
        return errore(ErroreLetturaFattura::NonXml, messaggioNonXml(percorsoFile), registro);
    case Prologo::Ok:
        break;
    }

    // No entity substitution, no DTD loading, no network; no size cap on text nodes, since
    // attachments may be large and no entity can grow them.
    if (!Xml::funzioni())
        return errore(ErroreLetturaFattura::XmlNonValido, Xml::messaggioMancante(), registro);
    // Refers to dati without copying it. libxml2 reads the whole input within xmlReadIO, and dati
    // is needed again afterwards for the working copy.
    LetturaIo io{&dati};
    // No encoding is passed, so libxml2 takes it from the text itself; this is why a declaration
    // that names the wrong one was corrected beforehand.
    std::unique_ptr<xmlDoc, LiberaDoc> doc(
        libxml().xmlReadIO(leggiIo,
                           chiudiIo,
                           &io,
                           nullptr,
                           nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_HUGE));
    if (!doc) {
        // The error structure belongs to libxml2, so its message is copied into the log before
        // xmlResetLastError clears it.
        const xmlError *e = libxml().xmlGetLastError();
        registro << QStringLiteral("XML non ben formato: %1")
                        .arg(e && e->message ? QString::fromUtf8(e->message).trimmed() : QString());
        libxml().xmlResetLastError();
        return errore(ErroreLetturaFattura::XmlNonValido, messaggioNonXml(percorsoFile), registro);
    }
    // A second check, on what the parser itself recognised, in addition to the scan of the prolog.
    if (doc->intSubset || doc->extSubset)
        return errore(ErroreLetturaFattura::Doctype,
                      QStringLiteral("Il file '%1' contiene una dichiarazione DOCTYPE, che una fattura elettronica non "
                                     "prevede: il file non viene letto, operazione interrotta.")
                          .arg(percorsoLeggibile(percorsoFile)),
                      registro);

    const xmlNode *radice = libxml().xmlDocGetRootElement(doc.get());
    // The attribute value is a newly allocated string that must be freed. It is null when the
    // attribute is missing, and versione then stays empty.
    if (xmlChar *versione = radice ? libxml().xmlGetNoNsProp(radice, BAD_CAST "versione") : nullptr) {
        fattura.versione = QString::fromUtf8(reinterpret_cast<const char *>(versione));
        libxml().libera(versione);
    }
    // Stays null for an unknown root element as well as for a known one without a header, so one
    // test refuses both.
    const xmlNode *testata = nullptr;
    if (nome(radice, "FatturaElettronica"))
        testata = discendente(radice, "FatturaElettronicaHeader");
    else if (nome(radice, "FatturaElettronicaSemplificata"))
        testata = discendente(radice, "FatturaElettronicaHeader");
    if (!testata)
        return errore(ErroreLetturaFattura::NonFattura,
                      QStringLiteral("Il file che si sta tentando di importare non è una fattura elettronica"),
                      registro);

    if (nome(radice, "FatturaElettronica")) {
        fattura.tipo = TipoFatturaRicevuta::Ordinaria;
        leggiSoggettoOrdinaria(discendente(testata, "CedentePrestatore"), fattura.cedente);
        leggiSoggettoOrdinaria(discendente(testata, "CessionarioCommittente"), fattura.cessionario);
        // One file may carry several bodies under one header, each an invoice of its own. They are
        // taken from the root's direct children, in file order.
        for (const xmlNode *b : figli(radice, "FatturaElettronicaBody")) {
            CorpoFatturaRicevuta c;
            leggiCorpoOrdinaria(b, opzioni.allegati, c);
            fattura.corpi << c;
        }
    } else {
        fattura.tipo = TipoFatturaRicevuta::Semplificata;
        // In the simplified layout the seller's name and tax data are not wrapped in
        // DatiAnagrafici, so leggiSoggettoOrdinaria cannot be used and the fields are read from
        // the party itself.
        const xmlNode *ced = discendente(testata, "CedentePrestatore");
        auto &c = fattura.cedente;
        c.idPaese = testo(ced, {"IdFiscaleIVA", "IdPaese"});
        c.idCodice = testo(ced, {"IdFiscaleIVA", "IdCodice"});
        c.codiceFiscale = testo(ced, {"CodiceFiscale"});
        c.denominazione = testo(ced, {"Denominazione"});
        c.cognome = testo(ced, {"Cognome"});
        c.nome = testo(ced, {"Nome"});
        leggiSede(discendente(ced, "Sede"), c);
        const xmlNode *ces = discendente(testata, "CessionarioCommittente");
        auto &r = fattura.cessionario;
        // The buyer's data is split over two blocks: the tax identifiers here, the name and
        // address in AltriDatiIdentificativi. If the second is absent, those fields come out
        // empty.
        const xmlNode *id = discendente(ces, "IdentificativiFiscali");
        r.idPaese = testo(id, {"IdFiscaleIVA", "IdPaese"});
        r.idCodice = testo(id, {"IdFiscaleIVA", "IdCodice"});
        r.codiceFiscale = testo(id, {"CodiceFiscale"});
        const xmlNode *altri = discendente(ces, "AltriDatiIdentificativi");
        r.denominazione = testo(altri, {"Denominazione"});
        r.cognome = testo(altri, {"Cognome"});
        r.nome = testo(altri, {"Nome"});
        leggiSede(discendente(altri, "Sede"), r);
        for (const xmlNode *b : figli(radice, "FatturaElettronicaBody")) {
            CorpoFatturaRicevuta corpo;
            leggiCorpoSemplificata(b, corpo);
            fattura.corpi << corpo;
        }
    }
    if (fattura.corpi.isEmpty()) {
        // The type was set before the bodies were counted, so it is withdrawn here to keep a
        // refused file from passing as an invoice.
        fattura.tipo = TipoFatturaRicevuta::Nessuna;
        return errore(ErroreLetturaFattura::NonFattura,
                      QStringLiteral("Il file che si sta tentando di importare non è una fattura elettronica"),
                      registro);
    }
    // Only a file that reads as an invoice leaves a copy behind.
    if (copia) {
        // For example, "a.xml.p7m" leaves "a.xml" in the Temp folder, replacing the copy made by
        // an earlier read of the same file.
        QString destinazione = QDir(cartellaTemp).filePath(nomeCopia(percorsoFile));
        // The received file itself is never the copy, even when it lies in the Temp folder.
        if (QFileInfo(destinazione).absoluteFilePath() == QFileInfo(percorsoFile).absoluteFilePath())
            destinazione = QDir(cartellaTemp).filePath(QStringLiteral("utf8_") + nomeCopia(percorsoFile));
        // The copy is part of a successful read, since fileXml must name a readable XML file; if
        // it cannot be written, the whole read is refused.
        if (!QDir().mkpath(cartellaTemp) || !scriviCopiaDiLavoro(destinazione, dati))
            return errore(ErroreLetturaFattura::EstrazioneFallita, messaggioEstrazione(percorsoFile), registro);
        fattura.fileXml = destinazione;
    } else {
        fattura.fileXml = percorsoFile;
    }

    EsitoLetturaFattura esito;
    // The log is returned on success too, as it tells which envelopes were opened and whether the
    // text was converted.
    esito.registro = registro;
    return esito;
}
