/*
 * Supplies electronic-invoice rules: the document-type list and the tests on its positions,
 * lookups of contracts and sending numbers, the preview of an invoice and the check of a unique
 * code. The preview loads the XML and the stylesheet through libxml2, transforms them with libxslt
 * under restrictions and writes the result to a file. The code check runs an external program that
 * leaves its answer in a file of the session's temporary folder, then reads that file back.
 */
#include "rules/RegoleFatturaElettronica.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/LibreriaXml.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "rules/LibreriaXslt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

// The position in this list is the number the three tests below take, so entries can't be
// reordered or inserted midway without changing them: 0 is the automatic choice, 7 is TD20, 8 is
// TD16 and 20 is TD29.
QStringList TipiDocumentoFE(const QString &primaVoce)
{
    return {primaVoce.isEmpty() ? QStringLiteral("Non specificato (auto)") : primaVoce,
            QStringLiteral("TD01 - Fattura"),
            QStringLiteral("TD02 - Acconto/antic. fattura"),
            QStringLiteral("TD03 - Acconto/antic. parcella"),
            QStringLiteral("TD04 - Nota di credito"),
            QStringLiteral("TD05 - Nota di debito"),
            QStringLiteral("TD06 - Parcella"),
            QStringLiteral("TD20 - Autofattura per regolarizz. ed integraz. delle fatture"),
            QStringLiteral("TD16 - Integr. fatt. rev.char.interno"),
            QStringLiteral("TD17 - Integr./autofatt. acqu. servizi estero"),
            QStringLiteral("TD18 - Integr. acquisto di beni intracomun."),
            QStringLiteral("TD19 - Integr./autofatt.acqu.beni ex art17 c2 DPR 633/72"),
            QStringLiteral("TD21 - Autofatt. per splafonamento"),
            QStringLiteral("TD22 - Estraz. beni Deposito IVA"),
            QStringLiteral("TD23 - Estraz. beni Deposito IVA versamento IVA"),
            QStringLiteral("TD24 - Fatt. diff. art21,c4,lett.a"),
            QStringLiteral("TD25 - Fatt. diff. art21,c4,lett.b"),
            QStringLiteral("TD26 - Cess. beni ammortizz. o pass.int.(ex art36 DPR633/72)"),
            QStringLiteral("TD27 - Fatt. autoconsumo o cess. grat. senza rivalsa"),
            QStringLiteral("TD28 - Acquisti da San Marino con IVA (fattura cartacea)"),
            QStringLiteral("TD29 - Comunicazione per omessa o irregolare fatturazione")};
}

// Positions 9, 10, 11 and 19 are TD17, TD18, TD19 and TD28.
bool IsTipoFatturaIntegrazioneEstero(int t)
{
    return t == 9 || t == 10 || t == 11 || t == 19;
}

bool IsTipoFatturaIntegrazione(int t)
{
    return t == 8 || IsTipoFatturaIntegrazioneEstero(t);
}

// Positions 7, 8, 12, 13 and 20 are TD20, TD16, TD21, TD22 and TD29.
bool IsTipoFatturaConRiferimentoIdSDI(int t)
{
    return t == 7 || t == 8 || t == 12 || t == 13 || t == 20;
}

QString GetNotaCopiaCortesia()
{
    return QStringLiteral(
        "Il presente documento non è valido ai fini fiscali. La sua fattura elettronica è disponibile nella sua "
        "casella "
        "di posta elettronica certificata o nella sua area riservata di consultazione del portale 'Fatture e "
        "Corrispettivi' nel sito dell'Agenzia delle Entrate");
}

qint64 GetUltimoProgressivoInvioPA(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"PA prog invio\") FROM \"Fatture\""), {}) || !q.next())
        return 0;
    return q.valore(0).toLongLong();
}

bool GetDatiPAContratto(DatabaseAzienda &db, const QString &codice, DatiPAContratto &d)
{
    // Cleared first, so a contract not found leaves no data of an earlier call in d.
    d = {};
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"IndTipo\", \"Numero\", \"Data\", \"Commessa\", \"CUP\", \"CIG\", \"NumItem\" "
                      "FROM \"PA Contratti\" WHERE \"Codice\" = ?"),
                  {codice})
        || !q.next())
        return false;
    d.tipo = int(q.intero(QStringLiteral("IndTipo")));
    d.numero = q.testo(QStringLiteral("Numero")).trimmed();
    d.data = q.data(QStringLiteral("Data")).date();
    d.commessa = q.testo(QStringLiteral("Commessa")).trimmed();
    d.cup = q.testo(QStringLiteral("CUP")).trimmed();
    d.cig = q.testo(QStringLiteral("CIG")).trimmed();
    d.numItem = q.testo(QStringLiteral("NumItem")).trimmed();
    return true;
}

QString GetDescrizioneContrattoPA(DatabaseAzienda &db, const QString &codice)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("PA Contratti"),
                                        {codice.trimmed()},
                                        {QStringLiteral("descrizione")});
    return r ? r->T(0) : QString();
}

// The codes are text, where "9" sorts after "10", so the highest is worked out here as a number
// and not by the query. Codes that aren't numbers count as 0: "7", "12,5" and "ABC" give 13.5.
QString GetNuovoCodiceContrattoPA(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice\" FROM \"PA Contratti\""), {}))
        return QStringLiteral("1");
    double massimo = 0;
    bool righe = false;
    while (q.next()) {
        righe = true;
        QString c = q.testo(QStringLiteral("Codice")).trimmed();
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = c.toDouble(&ok);
        massimo = std::max(massimo, ok ? v : 0.0);
    }
    // Fifteen digits keep a long code in plain form; the default six would turn 1234568 into
    // 1.23457e+06.
    return righe ? QString::number(massimo + 1, 'g', 15) : QStringLiteral("1");
}

int GetTipoMerceDistintaRSM(DatabaseAzienda &db, const QString &codiceTipo)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("RSMTipiDistinta"),
                                        {codiceTipo},
                                        {QStringLiteral("TipoMerce")});
    return r ? int(r->N(0)) : 0;
}

namespace {

// Reached only once the preview has found both libraries.
const Xml::Funzioni &libxml()
{
    return *Xml::funzioni();
}
const Xslt::Funzioni &libxslt()
{
    return *Xslt::funzioni();
}

struct LiberaDoc
{
    void operator()(xmlDoc *d) const { libxml().xmlFreeDoc(d); }
};
struct LiberaFoglio
{
    void operator()(xsltStylesheet *s) const { libxslt().xsltFreeStylesheet(s); }
};
struct LiberaSicurezza
{
    void operator()(xsltSecurityPrefs *s) const { libxslt().xsltFreeSecurityPrefs(s); }
};

// No network, no DTD or external entity loading, no entity expansion.
constexpr int OpzioniXml = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

// Returns a document the caller must free, or null with the cause in motivo.
xmlDoc *carica(const QString &percorso, QString &motivo)
{
    // The last error outlives the call that raised it; without the reset an old message could be
    // reported for this file.
    libxml().xmlResetLastError();
    xmlDoc *d = libxml().xmlReadFile(QFile::encodeName(percorso).constData(), nullptr, OpzioniXml);
    if (!d) {
        const xmlError *e = libxml().xmlGetLastError();
        motivo = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("file non leggibile");
    }
    return d;
}

void taci(void *, const char *, ...) {}

void avvisoAnteprima(const QString &testo)
{
    avvisi().messaggio(testo, QStringLiteral("Metodo MakeAnteprimaFatturaElettronica()"), Avvisi::Icona::Informazione);
}

} // namespace

// Failures up to the stylesheet are shown to the user; from the transformation context on, the
// false result alone reports them. The output file is opened last, so a failed transformation
// leaves an earlier preview untouched.
bool MakeAnteprimaFatturaElettronica(const QString &fileXml, const QString &foglioStile, const QString &fileUscita)
{
    if (!Xml::funzioni() || !Xslt::funzioni()) {
        avvisi().beep();
        avvisoAnteprima(!Xml::funzioni() ? Xml::messaggioMancante() : Xslt::messaggioMancante());
        return false;
    }
    QString motivo;
    std::unique_ptr<xmlDoc, LiberaDoc> xml(carica(fileXml, motivo));
    if (!xml) {
        avvisi().beep();
        avvisoAnteprima(QStringLiteral("Errore durante il caricamento del file XML '") + fileXml + QStringLiteral("'\n")
                        + motivo);
        return false;
    }
    // Held as a raw pointer because xsltParseStylesheetDoc takes the document over when it
    // succeeds: the stylesheet then frees it, and a second owner would free it twice.
    xmlDoc *xsl = carica(foglioStile, motivo);
    std::unique_ptr<xsltStylesheet, LiberaFoglio> foglio(xsl ? libxslt().xsltParseStylesheetDoc(xsl) : nullptr);
    if (!foglio) {
        // With xsl null, carica has already filled motivo. Otherwise the document was read but
        // rejected as a stylesheet, and it is still ours to free.
        if (xsl) {
            libxml().xmlFreeDoc(xsl);
            motivo = QStringLiteral("il documento non è un foglio di stile XSLT valido");
        }
        avvisoAnteprima(QStringLiteral("Errore durante il caricamento del foglio di stile '") + foglioStile
                        + QStringLiteral("'\n") + motivo);
        return false;
    }
    // Kept until the function ends, since the context refers to these preferences without owning
    // them. The stylesheet may not write files, create folders or use the network; the result
    // comes back in memory and is written below.
    std::unique_ptr<xsltSecurityPrefs, LiberaSicurezza> sicurezza(libxslt().xsltNewSecurityPrefs());
    libxslt().xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_WRITE_FILE, libxslt().xsltSecurityForbid);
    libxslt().xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_CREATE_DIRECTORY, libxslt().xsltSecurityForbid);
    libxslt().xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_READ_NETWORK, libxslt().xsltSecurityForbid);
    libxslt().xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_WRITE_NETWORK, libxslt().xsltSecurityForbid);
    xsltTransformContext *ctx = libxslt().xsltNewTransformContext(foglio.get(), xml.get());
    if (!ctx)
        return false;
    libxslt().xsltSetCtxtSecurityPrefs(sicurezza.get(), ctx);
    // A refused operation fails the transformation; its text goes nowhere else.
    libxslt().xsltSetTransformErrorFunc(ctx, nullptr, taci);
    // The variant that takes a context is needed: the plain call would make one of its own,
    // without these preferences and this error handler.
    std::unique_ptr<xmlDoc, LiberaDoc> esito(
        libxslt().xsltApplyStylesheetUser(foglio.get(), xml.get(), nullptr, nullptr, nullptr, ctx));
    // Freed before the result is tested, so that both outcomes release it.
    libxslt().xsltFreeTransformContext(ctx);
    if (!esito)
        return false;
    xmlChar *testo = nullptr;
    int lunghezza = 0;
    if (libxslt().xsltSaveResultToString(&testo, &lunghezza, esito.get(), foglio.get()) != 0)
        return false;
    // Copied so that the library's buffer can be released at once. An empty result leaves testo
    // null with length 0, which makes an empty array.
    const QByteArray byte(reinterpret_cast<const char *>(testo), lunghezza);
    libxml().libera(testo);
    QFile f(fileUscita);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The count includes the added line break: 1200 bytes must report 1201. Writes are buffered,
    // so flush is what brings out an error such as a full disk.
    return f.write(byte + "\n") == byte.size() + 1 && f.flush();
}

// Each way out fills messaggio, so the caller has a text to show for success too.
bool VerificaCodiceUnivocoWS(DatabaseAzienda &db, const QString &codice, QString &messaggio)
{
    const QString nonTrovato = QStringLiteral("Il codice univoco '") + codice
                               + QStringLiteral("' indicato non è stato trovato tramite Web Service");
    // A code of the wrong form is answered as not found without starting the program.
    static const QRegularExpression formato(QStringLiteral("^[A-Za-z0-9]{6,7}$"));
    if (!formato.match(codice).hasMatch()) {
        messaggio = nonTrovato;
        return false;
    }
    const QString cartella = Ambiente::cartellaTempSessione();
    if (!QDir().mkpath(cartella)) {
        messaggio = QStringLiteral("Non è stato possibile verificare il Codice Univoco indicato tramite Web Service");
        return false;
    }
    const QString risultato = cartella + QStringLiteral("/ResultQueryWsPA.txt");
    // An answer left by an earlier check would otherwise be taken for this one if the program
    // wrote nothing.
    QFile::remove(risultato);
    QString strumento = LeggiRiferimento(db, QStringLiteral("Comando Tramelo SDI"));
    if (strumento.isEmpty())
        strumento = QStringLiteral("C:\\Norvatel\\Tramelo.exe");
    const QString autorizzazione = LeggiRiferimento(db, QStringLiteral("AUTH_ID WSFE"), QStringLiteral("HUDELMAK"));
    if (!QFileInfo(strumento).isFile()) {
        messaggio = nonTrovato + QStringLiteral("\nMessaggio di errore: file '") + strumento
                    + QStringLiteral("' non trovato, assicurarsi di aver installato correttamente il software di "
                                     "comunicazione con il Sistema di Interscambio denominato 'Norvatel'");
        return false;
    }
    QProcess p;
    // The arguments go as a list, so a path with spaces needs no quoting. The first names the file
    // that is read back below.
    p.start(strumento, {risultato, QStringLiteral("WS06"), autorizzazione, codice});
    // The -1 removes the time limit: the caller is blocked until the program ends.
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        messaggio = QStringLiteral("Non è stato possibile verificare il Codice Univoco indicato tramite Web Service");
        return false;
    }
    QFile f(risultato);
    QString testo;
    if (f.open(QIODevice::ReadOnly))
        testo = TestoAnsi::decodifica(f.readAll());
    QString ascii;
    // Characters beyond ASCII are dropped, so an answer made of nothing else counts as empty.
    for (const QChar c : testo)
        if (c.unicode() < 128)
            ascii += c == QLatin1Char('"') ? QLatin1Char('\'') : c;
    // A lone line break is an empty answer and means not found, while text followed by a line
    // break means found.
    if (!ascii.isEmpty() && ascii != QLatin1String("\r\n") && ascii != QLatin1String("\n")) {
        messaggio = QStringLiteral("Il codice univoco '") + codice
                    + QStringLiteral("' è stato verificato correttamente tramite il Web Service");
        return true;
    }
    messaggio = nonTrovato;
    return false;
}
