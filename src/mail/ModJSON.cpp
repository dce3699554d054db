/*
 * Reads lenient JSON into a tree by recursive descent and writes trees or flat records back as
 * text. ParseJSON resets the shared state, then oggetto, lista and valore call one another and
 * advance one common position, with salta passing over blanks and comments between tokens.
 * Problems are added to one error text while the part read so far is still returned. That text,
 * the depth and the stop flag are static and unlocked, so parses must not overlap, and errors must
 * be collected before the next parse clears them.
 */
#include "mail/ModJSON.h"

#include "mail/cStringBuilder.h"

#include <QStringEncoder>

namespace {

QString &errori()
{
    static QString e;
    return e;
}

void errore(const QString &riga)
{
    errori() += riga + QStringLiteral("\r\n");
}

using Pos = qsizetype;

// Objects and lists read one inside the other: past this depth the reading stops with an
// error (the reader recurses, and a text of nested brackets would exhaust the stack).
constexpr int ProfonditaMassima = 500;
int profondita = 0;
// Stays set until the next ParseJSON, so the levels being left do not each add a missing-bracket
// error.
bool interrotto = false;

// Counts one level for the object or list being read; false (and the reading stopped) past
// the limit.
class Livello
{
public:
    Livello(const QString &t, Pos &pos)
    {
        if (++profondita > ProfonditaMassima && !interrotto) {
            interrotto = true;
            errore(QStringLiteral("Nesting deeper than %1 levels at position %2").arg(ProfonditaMassima).arg(pos + 1));
        }
        // At the end of the text every enclosing loop finds nothing more to read and returns,
        // which unwinds the whole recursion.
        if (interrotto)
            pos = t.size();
    }
    ~Livello() { --profondita; }
    Livello(const Livello &) = delete;
    Livello &operator=(const Livello &) = delete;
};

void salta(const QString &t, Pos &pos)
{
    bool dopoDelimitatore = false;
    bool inCommento = false;
    bool inBlocco = false;
    while (pos < t.size()) {
        const QChar c = t[pos];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++pos;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!inBlocco)
                dopoDelimitatore = inCommento = false;
            ++pos;
        } else if (c == QLatin1Char('/')) {
            if (dopoDelimitatore) {
                if (inBlocco)
                    dopoDelimitatore = inCommento = false;
                else
                    inCommento = true, dopoDelimitatore = false;
                inBlocco = false;
            } else if (!inBlocco) {
                dopoDelimitatore = true;
                inCommento = false;
            }
            ++pos;
        } else if (c == QLatin1Char('*')) {
            if (dopoDelimitatore)
                inBlocco = inCommento = true, dopoDelimitatore = false;
            else
                dopoDelimitatore = true;
            ++pos;
        } else if (!inCommento) {
            return;
        } else {
            ++pos;
        }
    }
}

ValoreJSON valore(const QString &t, Pos &pos);

// Reads past the colon. A bare key ends at the first colon; between quotes a colon belongs to the
// key. Blanks, tabs and line ends are left out, between quotes too: "first name" becomes
// firstname.
QString chiave(const QString &t, Pos &pos)
{
    salta(t, pos);
    bool doppie = false;
    bool singole = false;
    QString k;
    while (pos < t.size()) {
        const QChar c = t[pos];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++pos;
            bool &aperte = c == QLatin1Char('"') ? doppie : singole;
            aperte = !aperte;
            if (!aperte) {
                salta(t, pos);
                if (pos < t.size() && t[pos] == QLatin1Char(':')) {
                    ++pos;
                } else {
                    // Only reported: the value is still read, so {"a" 1} gives a = 1 and an error
                    // line.
                    errore(QStringLiteral("Invalid Key at position %1 : ").arg(pos + 1) + k);
                }
                return k;
            }
            continue;
        }
        ++pos;
        if (c == QLatin1Char(':')) {
            if (!doppie && !singole)
                return k;
            k += c;
        } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t') && c != QLatin1Char(' ')) {
            k += c;
        }
    }
    return k;
}

// pos must stand on the opening quote, which also decides the closing one. An unclosed string
// returns what was read, and the enclosing object or list then reports its missing bracket.
QString stringa(const QString &t, Pos &pos)
{
    const QChar chiusura = t[pos++];
    cStringBuilder s;
    while (pos < t.size()) {
        const QChar c = t[pos++];
        if (c == chiusura)
            break;
        if (c != QLatin1Char('\\')) {
            s.Append(QString(c));
            continue;
        }
        if (pos >= t.size())
            break;
        const QChar e = t[pos++];
        switch (e.unicode()) {
        case 'b':
            s.Append(QStringLiteral("\b"));
            break;
        case 'f':
            s.Append(QStringLiteral("\f"));
            break;
        case 'n':
            s.Append(QStringLiteral("\n"));
            break;
        case 'r':
            s.Append(QStringLiteral("\r"));
            break;
        case 't':
            s.Append(QStringLiteral("\t"));
            break;
        case 'u': {
            bool ok = false;
            // Each escape is one UTF-16 unit, so a surrogate pair written as two escapes joins up
            // again. Digits that do not parse are passed over without output. pos may now lie
            // beyond the text, so end tests must use < or >=, not equality.
            const ushort codice = t.mid(pos, 4).toUShort(&ok, 16);
            pos += 4;
            if (ok)
                s.Append(QString(QChar(codice)));
            break;
        }
        default:
            s.Append(QString(e));
        }
    }
    return s.toString();
}

// Converts at the first character that cannot belong to a number. If none was collected, pos has
// not moved, which the calling loop takes as an invalid value; 1-2 moves pos but gives Vuoto. The
// end of the text also gives Vuoto, since a number there lies in an unclosed object or list.
ValoreJSON numero(const QString &t, Pos &pos)
{
    salta(t, pos);
    static const QString Ammessi = QStringLiteral("+-0123456789.eE");
    QString cifre;
    while (pos < t.size()) {
        if (!Ammessi.contains(t[pos])) {
            bool ok = false;
            const double n = cifre.toDouble(&ok);
            return ok ? ValoreJSON::diNumero(n) : ValoreJSON();
        }
        cifre += t[pos++];
    }
    return {};
}

ValoreJSON oggetto(const QString &t, Pos &pos)
{
    ValoreJSON m;
    // Set before the depth check, so a refused level still comes back as an empty object.
    m.tipo = ValoreJSON::Tipo::Mappa;
    const Livello livello(t, pos);
    if (interrotto)
        return m;
    salta(t, pos);
    if (pos >= t.size() || t[pos] != QLatin1Char('{')) {
        errore(QStringLiteral("Invalid Object at position %1 : ").arg(pos + 1) + t.mid(pos));
        return m;
    }
    ++pos;
    while (true) {
        salta(t, pos);
        if (pos >= t.size()) {
            if (!interrotto)
                errore(QStringLiteral("Missing '}': ") + t.right(20));
            return m;
        }
        if (t[pos] == QLatin1Char('}')) {
            ++pos;
            return m;
        }
        // Commas are merely skipped, so missing, doubled and trailing ones are accepted.
        if (t[pos] == QLatin1Char(',')) {
            ++pos;
            continue;
        }
        const QString k = chiave(t, pos);
        salta(t, pos);
        const Pos prima = pos;
        // If the error text has grown after valore, the problem is already reported and is not
        // added twice.
        const qsizetype erroriPrima = errori().size();
        ValoreJSON v = valore(t, pos);
        // The first value stays: {"a":1,"a":2} gives a = 1 and an error, and the reading of this
        // object ends here.
        if (m.valore(k)) {
            errore(QStringLiteral("This key is already associated with an element of this collection: ") + k);
            return m;
        }
        m.mappa.emplace_back(k, std::move(v));
        // A value that reads nothing would be read again as the next key.
        if (pos == prima) {
            if (errori().size() == erroriPrima)
                errore(QStringLiteral("Invalid Value at position %1 : ").arg(pos + 1) + t.mid(pos, 20));
            return m;
        }
    }
}

ValoreJSON lista(const QString &t, Pos &pos)
{
    ValoreJSON l;
    l.tipo = ValoreJSON::Tipo::Lista;
    const Livello livello(t, pos);
    if (interrotto)
        return l;
    salta(t, pos);
    if (pos >= t.size() || t[pos] != QLatin1Char('[')) {
        errore(QStringLiteral("Invalid Array at position %1 : ").arg(pos + 1) + t.mid(pos, 20));
        return l;
    }
    ++pos;
    while (true) {
        salta(t, pos);
        if (pos >= t.size()) {
            if (!interrotto)
                errore(QStringLiteral("Missing ']': ") + t.right(20));
            return l;
        }
        if (t[pos] == QLatin1Char(']')) {
            ++pos;
            return l;
        }
        if (t[pos] == QLatin1Char(',')) {
            ++pos;
            continue;
        }
        const Pos prima = pos;
        const qsizetype erroriPrima = errori().size();
        l.lista.push_back(valore(t, pos));
        // Without this stop an unreadable character, as in [x], would be tried again forever,
        // adding an element each time.
        if (pos == prima) {
            if (errori().size() == erroriPrima)
                errore(QStringLiteral("Invalid Value at position %1 : ").arg(pos + 1) + t.mid(pos, 20));
            return l;
        }
    }
}

// The first character decides the kind, and what fits none is tried as a number. A misspelt true,
// false or null leaves pos where it was, so the calling loop sees no progress and ends.
ValoreJSON valore(const QString &t, Pos &pos)
{
    salta(t, pos);
    if (pos >= t.size())
        return {};
    const QChar c = t[pos];
    if (c == QLatin1Char('{'))
        return oggetto(t, pos);
    if (c == QLatin1Char('['))
        return lista(t, pos);
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
        return ValoreJSON::diTesto(stringa(t, pos));
    if (c == QLatin1Char('t') || c == QLatin1Char('f')) {
        if (t.mid(pos, 4) == QLatin1String("true")) {
            pos += 4;
            return ValoreJSON::diBooleano(true);
        }
        if (t.mid(pos, 5) == QLatin1String("false")) {
            pos += 5;
            return ValoreJSON::diBooleano(false);
        }
        errore(QStringLiteral("Invalid Boolean at position %1 : ").arg(pos + 1) + t.mid(pos));
        return ValoreJSON::diBooleano(false);
    }
    if (c == QLatin1Char('n')) {
        if (t.mid(pos, 4) == QLatin1String("null")) {
            pos += 4;
            return ValoreJSON::nullo();
        }
        errore(QStringLiteral("Invalid null value at position %1 : ").arg(pos + 1) + t.mid(pos));
        return {};
    }
    return numero(t, pos);
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. From 1e15 upwards
// the exponent form appears, as 1e+15.
QString numeroInTesto(double n)
{
    return QString::number(n, 'g', 15);
}

} // namespace

ValoreJSON ValoreJSON::diTesto(const QString &t)
{
    ValoreJSON v;
    v.tipo = Tipo::Testo;
    v.testo = t;
    return v;
}

ValoreJSON ValoreJSON::diNumero(double n)
{
    ValoreJSON v;
    v.tipo = Tipo::Numero;
    v.numero = n;
    return v;
}

ValoreJSON ValoreJSON::diBooleano(bool b)
{
    ValoreJSON v;
    v.tipo = Tipo::Booleano;
    v.booleano = b;
    return v;
}

// Stands for a null found in the text, while Vuoto means that no value could be read.
ValoreJSON ValoreJSON::nullo()
{
    ValoreJSON v;
    v.tipo = Tipo::Null;
    return v;
}

// The pointer leads into mappa, so it holds only until that vector changes or the tree is
// destroyed.
const ValoreJSON *ValoreJSON::valore(const QString &chiave) const
{
    for (const auto &[k, v] : mappa)
        if (k == chiave)
            return &v;
    return nullptr;
}

namespace ModJSON {

// Reading ends at the bracket that closes the outermost value; what follows it is not examined.
std::optional<ValoreJSON> ParseJSON(const QString &testo)
{
    errori().clear();
    profondita = 0;
    interrotto = false;
    Pos pos = 0;
    salta(testo, pos);
    if (pos < testo.size() && testo[pos] == QLatin1Char('{'))
        return oggetto(testo, pos);
    if (pos < testo.size() && testo[pos] == QLatin1Char('['))
        return lista(testo, pos);
    errori() = QStringLiteral("Invalid JSON");
    return std::nullopt;
}

QString GetErroriJSON()
{
    return errori();
}

// The false is fixed and says nothing about the errors cleared.
bool AzzeraErroriJSON()
{
    errori().clear();
    return false;
}

void ResetErroriJSON()
{
    errori().clear();
}

QString CodificaStringaJSON(const QString &testo)
{
    cStringBuilder s;
    for (QChar c : testo) {
        switch (c.unicode()) {
        case '"':
        case '\\':
        case '/':
            s.Append(QStringLiteral("\\") + c);
            break;
        case '\b':
            s.Append(QStringLiteral("\\b"));
            break;
        case '\f':
            s.Append(QStringLiteral("\\f"));
            break;
        case '\n':
            s.Append(QStringLiteral("\\n"));
            break;
        case '\r':
            s.Append(QStringLiteral("\\r"));
            break;
        case '\t':
            s.Append(QStringLiteral("\\t"));
            break;
        default:
            if (c.unicode() >= 32 && c.unicode() <= 126)
                s.Append(QString(c));
            else
                s.Append(QStringLiteral("\\u")
                         + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
    }
    return s.toString();
}

QString EscapeStringaJSON(const QString &testo)
{
    QStringEncoder ansi("windows-1252");
    cStringBuilder s;
    for (QChar c : testo) {
        uint codice = c.unicode();
        if (codice >= 128) {
            // Where Qt offers no windows-1252 converter, Latin-1 stands in, and € then becomes
            // "?".
            const QByteArray b = ansi.isValid() ? QByteArray(ansi.encode(QString(c))) : QString(c).toLatin1();
            codice = b.size() == 1 ? static_cast<uchar>(b[0]) : '?';
        }
        switch (codice) {
        case '\b':
            s.Append(QStringLiteral("\\b"));
            break;
        case '\t':
            s.Append(QStringLiteral("\\t"));
            break;
        case '\n':
            s.Append(QStringLiteral("\\n"));
            break;
        case '\f':
            s.Append(QStringLiteral("\\f"));
            break;
        case '\r':
            s.Append(QStringLiteral("\\r"));
            break;
        case '"':
        case '\'':
        case '\\':
            s.Append(QStringLiteral("\\") + c);
            break;
        case '{':
            s.Append(QStringLiteral("\\u007B"));
            break;
        case '}':
            s.Append(QStringLiteral("\\u007D"));
            break;
        default:
            if (codice < 32 || codice >= 128)
                s.Append(QStringLiteral("\\u")
                         + QString::number(codice, 16).toUpper().rightJustified(4, QLatin1Char('0')).right(4));
            else
                s.Append(QString(QChar(codice)));
        }
    }
    return s.toString();
}

QString ToJSON(const ValoreJSON &v)
{
    switch (v.tipo) {
    case ValoreJSON::Tipo::Null:
        return QStringLiteral("null");
    case ValoreJSON::Tipo::Data:
        // The time is left out at exactly midnight. The reader produces no Data values, so a date
        // read back is a Testo.
        return QLatin1Char('"')
               + v.data.toString(v.data.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                              : QStringLiteral("dd/MM/yyyy HH:mm:ss"))
               + QLatin1Char('"');
    case ValoreJSON::Tipo::Testo:
        return QLatin1Char('"') + CodificaStringaJSON(v.testo) + QLatin1Char('"');
    case ValoreJSON::Tipo::Mappa: {
        cStringBuilder s;
        s.Append(QStringLiteral("{"));
        for (std::size_t i = 0; i < v.mappa.size(); ++i) {
            if (i > 0)
                s.Append(QStringLiteral(","));
            s.Append(QLatin1Char('"') + v.mappa[i].first + QStringLiteral("\":"));
            s.Append(ToJSON(v.mappa[i].second));
        }
        s.Append(QStringLiteral("}"));
        return s.toString();
    }
    case ValoreJSON::Tipo::Lista: {
        cStringBuilder s;
        s.Append(QStringLiteral("["));
        for (std::size_t i = 0; i < v.lista.size(); ++i) {
            if (i > 0)
                s.Append(QStringLiteral(","));
            s.Append(ToJSON(v.lista[i]));
        }
        s.Append(QStringLiteral("]"));
        return s.toString();
    }
    case ValoreJSON::Tipo::Booleano:
        return v.booleano ? QStringLiteral("true") : QStringLiteral("false");
    case ValoreJSON::Tipo::Numero:
        return numeroInTesto(v.numero);
    case ValoreJSON::Tipo::Vuoto:
        return {};
    }
    return {};
}

// "id~1~city~Roma|id~2" gives {"id":"1","city":"Roma"} and {"id":"2"} with RecordCount "2"; values
// are written as strings throughout. "~" and "|" have no escape, so data cannot contain them. The
// outer parentheses are skipped by salta when ParseJSON reads the result.
QString RecordsToJSON(const QString &record)
{
    if (record.isEmpty())
        return QStringLiteral("null");
    const QStringList righe = record.split(QLatin1Char('|'));
    cStringBuilder s;
    s.Append(QStringLiteral("( {\"Records\": [\r\n"));
    for (int r = 0; r < righe.size(); ++r) {
        if (r > 0)
            s.Append(QStringLiteral(",\r\n"));
        const QStringList campi = righe[r].split(QLatin1Char('~'));
        s.Append(QStringLiteral("{"));
        // Fields go in pairs; a last name without a value is dropped.
        for (int i = 0; i + 1 < campi.size(); i += 2) {
            if (i > 0)
                s.Append(QStringLiteral(","));
            s.Append(QLatin1Char('"') + campi[i] + QStringLiteral("\":\"") + EscapeStringaJSON(campi[i + 1])
                     + QLatin1Char('"'));
        }
        s.Append(QStringLiteral("}"));
    }
    // arg works on this last piece alone, so a %1 inside the data stays untouched.
    s.Append(QStringLiteral("\r\n], \"RecordCount\":\"%1\" } )").arg(righe.size()));
    return s.toString();
}

} // namespace ModJSON
