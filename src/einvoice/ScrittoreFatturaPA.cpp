#include "einvoice/ScrittoreFatturaPA.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <cmath>
#include <map>

namespace {

const QString NsFattura = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");

// Money in whole cents, half away from zero (the file carries two decimals).
qint64 centesimi(const Valuta &v)
{
    const qint64 g = v.grezzo();
    return g >= 0 ? (g + 50) / 100 : -((-g + 50) / 100);
}

QString testoCentesimi(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A decimal with 2 to 8 decimals, as quantities and unit prices are written.
QString testoDecimale(double v)
{
    QString t = QString::number(v, 'f', 8);
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3)
        t.chop(1);
    return t;
}

QString testoAliquota(double a)
{
    return QString::number(a, 'f', 2);
}

class Costruttore
{
public:
    Costruttore(const Documento &doc, const DatiFatturaPA &dati, QStringList &errori)
        : m_doc(doc)
        , m_dati(dati)
        , m_err(errori)
    {}

    QString costruisci();

private:
    void errore(const QString &elemento, const QString &motivo) { m_err << elemento + QStringLiteral(": ") + motivo; }
    // Characters outside Latin-1 are not allowed by the format: each one is replaced and logged.
    QString latino(const QString &elemento, const QString &t, int massimo);
    void scrivi(QXmlStreamWriter &w, const QString &elemento, const QString &t, int massimo, bool obbligatorio);
    void controllaSoggetto(const QString &ruolo, const SoggettoFE &s, bool cedente);
    void soggetto(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s);

    const Documento &m_doc;
    const DatiFatturaPA &m_dati;
    QStringList &m_err;
};

QString Costruttore::latino(const QString &elemento, const QString &t, int massimo)
{
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        if (c.unicode() > 0xFF || (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))) {
            m_err << elemento + QStringLiteral(": carattere non ammesso \"") + QString(c)
                         + QStringLiteral("\" sostituito con \"?\" (avviso)");
            r += QLatin1Char('?');
        } else {
            r += c;
        }
    }
    if (r.size() > massimo)
        errore(elemento, QStringLiteral("più lungo di %1 caratteri").arg(massimo));
    return r;
}

void Costruttore::scrivi(QXmlStreamWriter &w, const QString &elemento, const QString &t, int massimo, bool obbligatorio)
{
    const QString v = t.trimmed();
    if (v.isEmpty()) {
        if (obbligatorio)
            errore(elemento, QStringLiteral("obbligatorio e vuoto"));
        return;
    }
    w.writeTextElement(elemento.section(QLatin1Char('/'), -1), latino(elemento, v, massimo));
}

void Costruttore::controllaSoggetto(const QString &ruolo, const SoggettoFE &s, bool cedente)
{
    static const QRegularExpression reCap(QStringLiteral("^[0-9]{5}$"));
    static const QRegularExpression rePaese(QStringLiteral("^[A-Z]{2}$"));
    if (!rePaese.match(s.nazione.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/Nazione"), QStringLiteral("codice nazione non valido"));
    if (!reCap.match(s.cap.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/CAP"), QStringLiteral("deve essere di 5 cifre (\"%1\")").arg(s.cap));
    if (s.denominazione.trimmed().isEmpty() && (s.nome.trimmed().isEmpty() || s.cognome.trimmed().isEmpty()))
        errore(ruolo + QStringLiteral("/DatiAnagrafici/Anagrafica"),
               QStringLiteral("denominazione o nome e cognome mancanti"));
    if (cedente && s.partitaIva.trimmed().isEmpty())
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA"), QStringLiteral("partita IVA mancante"));
    if (!cedente && s.partitaIva.trimmed().isEmpty() && s.codiceFiscale.trimmed().isEmpty())
        errore(ruolo + QStringLiteral("/DatiAnagrafici"), QStringLiteral("partita IVA o codice fiscale mancante"));
    if (!s.partitaIva.trimmed().isEmpty() && !rePaese.match(s.idPaese.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdPaese"),
               QStringLiteral("codice paese non valido"));
    if (s.partitaIva.trimmed().size() > 28)
        errore(ruolo + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdCodice"),
               QStringLiteral("più lungo di 28 caratteri"));
    const int cf = int(s.codiceFiscale.trimmed().size());
    if (cf != 0 && (cf < 11 || cf > 16))
        errore(ruolo + QStringLiteral("/DatiAnagrafici/CodiceFiscale"),
               QStringLiteral("deve avere da 11 a 16 caratteri"));
    if (s.provincia.trimmed().size() > 0 && !rePaese.match(s.provincia.trimmed()).hasMatch())
        errore(ruolo + QStringLiteral("/Sede/Provincia"), QStringLiteral("deve essere di 2 lettere maiuscole"));
}

void Costruttore::soggetto(QXmlStreamWriter &w, const QString &ruolo, const SoggettoFE &s)
{
    w.writeStartElement(ruolo.section(QLatin1Char('/'), -1));
    w.writeStartElement(QStringLiteral("DatiAnagrafici"));
    if (!s.partitaIva.trimmed().isEmpty()) {
        w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        w.writeTextElement(QStringLiteral("IdPaese"), s.idPaese.trimmed());
        w.writeTextElement(QStringLiteral("IdCodice"), s.partitaIva.trimmed());
        w.writeEndElement();
    }
    if (!s.codiceFiscale.trimmed().isEmpty())
        w.writeTextElement(QStringLiteral("CodiceFiscale"), s.codiceFiscale.trimmed().toUpper());
    w.writeStartElement(QStringLiteral("Anagrafica"));
    if (!s.denominazione.trimmed().isEmpty()) {
        scrivi(w, ruolo + QStringLiteral("/Denominazione"), s.denominazione, 80, true);
    } else {
        scrivi(w, ruolo + QStringLiteral("/Nome"), s.nome, 60, true);
        scrivi(w, ruolo + QStringLiteral("/Cognome"), s.cognome, 60, true);
    }
    w.writeEndElement();
    if (ruolo.endsWith(QLatin1String("CedentePrestatore"))) {
        static const QRegularExpression reRegime(QStringLiteral("^RF(0[1-9]|1[0-9]|20)$"));
        if (!reRegime.match(s.regimeFiscale).hasMatch())
            errore(ruolo + QStringLiteral("/RegimeFiscale"),
                   QStringLiteral("valore non ammesso \"%1\"").arg(s.regimeFiscale));
        w.writeTextElement(QStringLiteral("RegimeFiscale"), s.regimeFiscale);
    }
    w.writeEndElement(); // DatiAnagrafici
    w.writeStartElement(QStringLiteral("Sede"));
    scrivi(w, ruolo + QStringLiteral("/Sede/Indirizzo"), s.indirizzo, 60, true);
    w.writeTextElement(QStringLiteral("CAP"), s.cap.trimmed());
    scrivi(w, ruolo + QStringLiteral("/Sede/Comune"), s.comune, 60, true);
    if (!s.provincia.trimmed().isEmpty())
        w.writeTextElement(QStringLiteral("Provincia"), s.provincia.trimmed());
    w.writeTextElement(QStringLiteral("Nazione"), s.nazione.trimmed());
    w.writeEndElement(); // Sede
    w.writeEndElement();
}

QString Costruttore::costruisci()
{
    const auto &t = m_doc.testata;
    const auto &c = m_dati.cessionario;
    const QString h = QStringLiteral("FatturaElettronicaHeader/");
    const QString b = QStringLiteral("FatturaElettronicaBody/");

    // The recipient and the transmission format follow the customer's subject type.
    QString formato;
    QString codiceDest = c.codiceDestinatario.trimmed().toUpper();
    switch (c.tipoSoggetto) {
    case 1:
        formato = QStringLiteral("FPA12");
        if (codiceDest.size() != 6)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("il cliente \"%1\" è un ente pubblico: il codice ufficio deve essere di 6 caratteri")
                       .arg(t.ragioneSociale));
        break;
    case 2:
        formato = QStringLiteral("FPR12");
        if (codiceDest.size() != 7)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("il cliente \"%1\" deve avere un codice destinatario di 7 caratteri")
                       .arg(t.ragioneSociale));
        break;
    case 3:
        formato = QStringLiteral("FPR12");
        codiceDest = QStringLiteral("0000000");
        if (c.pec.trimmed().isEmpty())
            errore(h + QStringLiteral("DatiTrasmissione/PECDestinatario"),
                   QStringLiteral("il cliente \"%1\" non ha l'indirizzo PEC").arg(t.ragioneSociale));
        break;
    case 4:
        formato = QStringLiteral("FPR12");
        if (codiceDest.isEmpty())
            codiceDest = c.nazione.trimmed() == QLatin1String("IT") ? QStringLiteral("0000000")
                                                                    : QStringLiteral("XXXXXXX");
        if (codiceDest.size() != 7)
            errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"),
                   QStringLiteral("deve essere di 7 caratteri"));
        break;
    default:
        errore(QStringLiteral("FatturaElettronica/versione"),
               QStringLiteral("tipo soggetto non definito per il cliente \"%1\" (%2)")
                   .arg(t.ragioneSociale, t.controparte));
        break;
    }
    static const QRegularExpression reCodice(QStringLiteral("^[A-Z0-9]*$"));
    if (!reCodice.match(codiceDest).hasMatch())
        errore(h + QStringLiteral("DatiTrasmissione/CodiceDestinatario"), QStringLiteral("solo lettere e cifre"));
    static const QRegularExpression reProgr(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    if (!reProgr.match(m_dati.progressivoInvio).hasMatch())
        errore(h + QStringLiteral("DatiTrasmissione/ProgressivoInvio"), QStringLiteral("non valido"));
    if (m_dati.idCodiceTrasmittente.trimmed().isEmpty() || m_dati.idCodiceTrasmittente.trimmed().size() > 28)
        errore(h + QStringLiteral("DatiTrasmissione/IdTrasmittente/IdCodice"), QStringLiteral("da 1 a 28 caratteri"));
    controllaSoggetto(h + QStringLiteral("CedentePrestatore"), m_dati.cedente, true);
    controllaSoggetto(h + QStringLiteral("CessionarioCommittente"), c, false);

    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(NsFattura, QStringLiteral("p"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2000/09/xmldsig#"), QStringLiteral("ds"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeStartElement(NsFattura, QStringLiteral("FatturaElettronica"));
    w.writeAttribute(QStringLiteral("versione"), formato);

    w.writeStartElement(QStringLiteral("FatturaElettronicaHeader"));
    w.writeStartElement(QStringLiteral("DatiTrasmissione"));
    w.writeStartElement(QStringLiteral("IdTrasmittente"));
    w.writeTextElement(QStringLiteral("IdPaese"), m_dati.idPaeseTrasmittente.trimmed());
    w.writeTextElement(QStringLiteral("IdCodice"), m_dati.idCodiceTrasmittente.trimmed());
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("ProgressivoInvio"), m_dati.progressivoInvio);
    w.writeTextElement(QStringLiteral("FormatoTrasmissione"), formato);
    w.writeTextElement(QStringLiteral("CodiceDestinatario"), codiceDest);
    if (c.tipoSoggetto == 3)
        scrivi(w, h + QStringLiteral("DatiTrasmissione/PECDestinatario"), c.pec, 256, false);
    w.writeEndElement(); // DatiTrasmissione
    soggetto(w, h + QStringLiteral("CedentePrestatore"), m_dati.cedente);
    soggetto(w, h + QStringLiteral("CessionarioCommittente"), c);
    w.writeEndElement(); // Header

    // Lines first, in memory: the summary and the total come from them.
    struct Riepilogo
    {
        double aliquota = 0;
        QString natura, riferimento;
        qint64 imponibile = 0;
    };
    std::map<std::pair<qint64, QString>, Riepilogo> riepilogo;
    QString righe;
    QXmlStreamWriter r(&righe);
    int numero = 0;
    for (const auto &riga : m_doc.righe) {
        if (riga.descrittiva() || (riga.articolo.trimmed().isEmpty() && riga.importo.zero() && riga.prezzo.zero()))
            continue;
        const QString el = b + QStringLiteral("DatiBeniServizi/DettaglioLinee[%1]").arg(numero + 1);
        const auto iva = m_dati.codiciIva.constFind(riga.codiceIva.trimmed());
        if (iva == m_dati.codiciIva.constEnd()) {
            errore(el + QStringLiteral("/AliquotaIVA"),
                   QStringLiteral("codice IVA \"%1\" sconosciuto").arg(riga.codiceIva));
            continue;
        }
        if (iva->aliquota == 0 && iva->natura.trimmed().isEmpty())
            errore(el + QStringLiteral("/Natura"),
                   QStringLiteral("obbligatoria con aliquota zero (codice IVA \"%1\")").arg(riga.codiceIva));
        if (iva->aliquota != 0 && !iva->natura.trimmed().isEmpty())
            errore(el + QStringLiteral("/Natura"), QStringLiteral("ammessa solo con aliquota zero"));
        if (riga.quantita < 0)
            errore(el + QStringLiteral("/Quantita"), QStringLiteral("non può essere negativa"));
        const qint64 totale = centesimi(riga.importo);
        // The exchange system refuses a line whose total is not price x quantity less the discounts.
        const double q = riga.quantita != 0 ? riga.quantita : 1;
        const double atteso = riga.prezzo.toDouble() * q * (1 - riga.sconto1 / 100) * (1 - riga.sconto2 / 100);
        if (std::fabs(atteso - double(totale) / 100) > 0.01)
            errore(el + QStringLiteral("/PrezzoTotale"),
                   QStringLiteral("%1 non è prezzo per quantità meno gli sconti (%2)")
                       .arg(testoCentesimi(totale), QString::number(atteso, 'f', 2)));
        ++numero;
        r.writeStartElement(QStringLiteral("DettaglioLinee"));
        r.writeTextElement(QStringLiteral("NumeroLinea"), QString::number(numero));
        if (!riga.articolo.trimmed().isEmpty() && !riga.articolo.trimmed().startsWith(QLatin1Char('-'))) {
            r.writeStartElement(QStringLiteral("CodiceArticolo"));
            r.writeTextElement(QStringLiteral("CodiceTipo"), QStringLiteral("INTERNO"));
            r.writeTextElement(QStringLiteral("CodiceValore"),
                               latino(el + QStringLiteral("/CodiceValore"), riga.articolo.trimmed(), 35));
            r.writeEndElement();
        }
        QString descr = riga.descrizione.trimmed();
        if (!riga.descrizione2.trimmed().isEmpty())
            descr += QLatin1Char(' ') + riga.descrizione2.trimmed();
        scrivi(r, el + QStringLiteral("/Descrizione"), descr, 1000, true);
        if (riga.quantita != 0) {
            r.writeTextElement(QStringLiteral("Quantita"), testoDecimale(riga.quantita));
            if (!riga.unitaMisura.trimmed().isEmpty())
                scrivi(r, el + QStringLiteral("/UnitaMisura"), riga.unitaMisura, 10, false);
        }
        r.writeTextElement(QStringLiteral("PrezzoUnitario"), testoDecimale(riga.prezzo.toDouble()));
        for (const double s : {riga.sconto1, riga.sconto2}) {
            if (s == 0)
                continue;
            r.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
            r.writeTextElement(QStringLiteral("Tipo"), s > 0 ? QStringLiteral("SC") : QStringLiteral("MG"));
            r.writeTextElement(QStringLiteral("Percentuale"), QString::number(std::fabs(s), 'f', 2));
            r.writeEndElement();
        }
        r.writeTextElement(QStringLiteral("PrezzoTotale"), testoCentesimi(totale));
        r.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(iva->aliquota));
        if (!iva->natura.trimmed().isEmpty())
            r.writeTextElement(QStringLiteral("Natura"), iva->natura.trimmed());
        r.writeEndElement();
        auto &slot = riepilogo[{qint64(std::llround(iva->aliquota * 100)), iva->natura.trimmed()}];
        slot.aliquota = iva->aliquota;
        slot.natura = iva->natura.trimmed();
        if (slot.riferimento.isEmpty())
            slot.riferimento = iva->riferimentoNormativo.trimmed();
        slot.imponibile += totale;
    }
    if (numero == 0)
        errore(b + QStringLiteral("DatiBeniServizi/DettaglioLinee"), QStringLiteral("il documento non ha righe"));

    qint64 totaleDocumento = 0;
    QString riep;
    QXmlStreamWriter s(&riep);
    for (const auto &[chiave, v] : riepilogo) {
        // VAT per summary slot on the rounded taxable amount, half away from zero.
        const qint64 imposta = qint64(std::llround(double(v.imponibile) * v.aliquota / 100.0));
        totaleDocumento += v.imponibile + imposta;
        s.writeStartElement(QStringLiteral("DatiRiepilogo"));
        s.writeTextElement(QStringLiteral("AliquotaIVA"), testoAliquota(v.aliquota));
        if (!v.natura.isEmpty())
            s.writeTextElement(QStringLiteral("Natura"), v.natura);
        s.writeTextElement(QStringLiteral("ImponibileImporto"), testoCentesimi(v.imponibile));
        s.writeTextElement(QStringLiteral("Imposta"), testoCentesimi(imposta));
        if (!v.riferimento.isEmpty())
            scrivi(s,
                   b + QStringLiteral("DatiBeniServizi/DatiRiepilogo/RiferimentoNormativo"),
                   v.riferimento,
                   100,
                   false);
        s.writeEndElement();
    }

    w.writeStartElement(QStringLiteral("FatturaElettronicaBody"));
    w.writeStartElement(QStringLiteral("DatiGenerali"));
    w.writeStartElement(QStringLiteral("DatiGeneraliDocumento"));
    w.writeTextElement(QStringLiteral("TipoDocumento"),
                       m_dati.notaCredito ? QStringLiteral("TD04") : QStringLiteral("TD01"));
    w.writeTextElement(QStringLiteral("Divisa"), QStringLiteral("EUR"));
    if (!t.data.isValid())
        errore(b + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/Data"),
               QStringLiteral("data del documento mancante"));
    w.writeTextElement(QStringLiteral("Data"), t.data.toString(Qt::ISODate));
    QString num = t.numero > 0 ? QString::number(t.numero) : QString();
    if (!num.isEmpty() && !t.serie.trimmed().isEmpty())
        num += QLatin1Char('/') + t.serie.trimmed();
    scrivi(w, b + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/Numero"), num, 20, true);
    w.writeTextElement(QStringLiteral("ImportoTotaleDocumento"), testoCentesimi(totaleDocumento));
    w.writeEndElement();
    w.writeEndElement(); // DatiGenerali
    w.writeStartElement(QStringLiteral("DatiBeniServizi"));
    w.writeCharacters(QString()); // closes the start tag before the pieces are spliced in
    w.writeEndElement();
    w.writeEndElement(); // Body
    w.writeEndElement();
    w.writeEndDocument();

    // The pieces built apart go inside DatiBeniServizi.
    const QString vuoto = QStringLiteral("<DatiBeniServizi></DatiBeniServizi>");
    const int at = int(xml.indexOf(vuoto));
    if (at < 0)
        return {};
    xml.replace(at,
                vuoto.size(),
                QStringLiteral("<DatiBeniServizi>") + righe + riep + QStringLiteral("</DatiBeniServizi>"));
    return xml;
}

bool bloccanti(const QStringList &errori)
{
    for (const auto &e : errori)
        if (!e.endsWith(QLatin1String("(avviso)")))
            return true;
    return false;
}

void raccogliErrore(void *ctx, xmlErrorPtr e)
{
    auto *lista = static_cast<QStringList *>(ctx);
    if (e && e->message)
        *lista << QStringLiteral("Schema (riga %1): %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed());
}

} // namespace

QString FormatProgressivoInvio(qint64 progressivo)
{
    return QStringLiteral("%1").arg(progressivo < 1 ? 1 : progressivo, 5, 10, QLatin1Char('0'));
}

QString NomeFileFatturaPA(const QString &idPaese, const QString &idCodice, const QString &progressivo)
{
    return idPaese.trimmed().toUpper() + idCodice.trimmed() + QLatin1Char('_') + progressivo + QStringLiteral(".xml");
}

EsitoFatturaPA CreaFatturaPA(const Documento &doc, const DatiFatturaPA &dati)
{
    EsitoFatturaPA e;
    Costruttore c(doc, dati, e.errori);
    const QString xml = c.costruisci();
    if (!bloccanti(e.errori))
        e.xml = xml;
    return e;
}

bool ValidaSchemaFatturaPA(const QByteArray &xml, const QString &fileSchema, QStringList &errori)
{
    // Imports are taken from local files only: the schema never reaches the network.
    const xmlExternalEntityLoader prima = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    bool ok = false;
    const QByteArray percorso = QFile::encodeName(fileSchema);
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(percorso.constData());
    xmlSchemaSetParserStructuredErrors(pc, raccogliErrore, &errori);
    xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
    if (!schema) {
        errori << QStringLiteral("Schema: \"%1\" non leggibile").arg(fileSchema);
    } else {
        xmlDocPtr d = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr, XML_PARSE_NONET);
        if (!d) {
            errori << QStringLiteral("Schema: il file non è XML ben formato");
        } else {
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
            xmlSchemaSetValidStructuredErrors(vc, raccogliErrore, &errori);
            ok = xmlSchemaValidateDoc(vc, d) == 0;
            xmlSchemaFreeValidCtxt(vc);
            xmlFreeDoc(d);
        }
        xmlSchemaFree(schema);
    }
    if (pc)
        xmlSchemaFreeParserCtxt(pc);
    xmlSetExternalEntityLoader(prima);
    return ok;
}

EsitoFatturaPA ScriviFatturaPA(const Documento &doc,
                               const DatiFatturaPA &dati,
                               const QString &nomeFile,
                               const QString &fileSchema)
{
    EsitoFatturaPA e = CreaFatturaPA(doc, dati);
    if (e.xml.isEmpty())
        return e;
    const QByteArray testo = e.xml.toUtf8();
    if (!fileSchema.isEmpty() && !ValidaSchemaFatturaPA(testo, fileSchema, e.errori))
        return e;
    QDir().mkpath(QFileInfo(nomeFile).absolutePath());
    QSaveFile f(nomeFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit()) {
        e.errori << QStringLiteral("%1: scrittura non riuscita (%2)").arg(nomeFile, f.errorString());
        return e;
    }
    e.scritto = true;
    return e;
}
