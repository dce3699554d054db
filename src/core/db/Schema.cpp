/*
 * Parses line-based table declarations into memory and answers lookups on them regardless of case.
 * leggi() walks one text line by line with a small cursor, hanging columns and indexes on the
 * latest TABLE; the first error ends the parse and no schema comes back. programma() runs it on
 * each schema resource and merges the parts with aggiungi() into one static object, filled on
 * first use and handed out const. Tables sit in a list, with a hash from lower-case name to
 * position beside it: whatever appends to the list must add to the hash too.
 */
#include "core/db/Schema.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <mutex>

// Gives the same words that tipoDaNome() reads, so a new type needs an entry in both. The switch
// has no default label, which lets a compiler warn when an enumerator is left out.
QString nomeTipoColonna(TipoColonna t)
{
    switch (t) {
    case TipoColonna::Testo:
        return QStringLiteral("TEXT");
    case TipoColonna::Memo:
        return QStringLiteral("MEMO");
    case TipoColonna::Byte:
        return QStringLiteral("BYTE");
    case TipoColonna::Intero:
        return QStringLiteral("INTEGER");
    case TipoColonna::Lungo:
        return QStringLiteral("LONG");
    case TipoColonna::Singolo:
        return QStringLiteral("SINGLE");
    case TipoColonna::Doppio:
        return QStringLiteral("DOUBLE");
    case TipoColonna::Valuta:
        return QStringLiteral("CURRENCY");
    case TipoColonna::DataOra:
        return QStringLiteral("DATETIME");
    case TipoColonna::SiNo:
        return QStringLiteral("YESNO");
    case TipoColonna::Contatore:
        return QStringLiteral("COUNTER");
    case TipoColonna::Binario:
        return QStringLiteral("BINARY");
    }
    return {};
}

// The pointer leads into the table's own list and holds only until that list changes. The loop
// must bind by reference: the address of a copy would dangle on return.
const Colonna *Tabella::colonna(const QString &n) const
{
    for (const auto &c : colonne)
        if (c.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Indice *Tabella::indice(const QString &n) const
{
    for (const auto &i : indici)
        if (i.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// The first match is enough: leggi() refuses a second primary key on a table. Null when none is
// declared.
const Indice *Tabella::chiavePrimaria() const
{
    for (const auto &i : indici)
        if (i.primario)
            return &i;
    return nullptr;
}

QStringList Tabella::nomiColonne() const
{
    QStringList l;
    for (const auto &c : colonne)
        l << c.nome;
    return l;
}

QStringList Tabella::colonneDiLotto() const
{
    QStringList l;
    for (const auto &c : colonne)
        if (c.diLotto)
            l << c.nome;
    return l;
}

namespace {

// Reads "quoted names", words, numbers, 'texts' and punctuation from one line.
struct LettoreDichiarazione
{
    // The line being read and the place of the next unread character; each reader starts by
    // skipping blanks and leaves pos just past what it took.
    QString riga;
    qsizetype pos = 0;

    void spazi()
    {
        while (pos < riga.size() && riga.at(pos).isSpace())
            ++pos;
    }
    bool fine()
    {
        spazi();
        return pos >= riga.size();
    }
    // Null when the next character is not the quote asked for, with only blanks consumed, so the
    // caller can still try another reading, as DEFAULT does. An unclosed quote also gives null,
    // but then pos is at the end. An empty pair of quotes is a valid empty text.
    std::optional<QString> virgolettato(QChar q = QLatin1Char('"'))
    {
        spazi();
        if (pos >= riga.size() || riga.at(pos) != q)
            return std::nullopt;
        QString s;
        ++pos;
        while (pos < riga.size()) {
            if (riga.at(pos) == q) {
                // A doubled quote is one quote of the content: "a""b" reads as a"b. It must be
                // tested before the closing quote, or the text would end at the first of the two.
                if (pos + 1 < riga.size() && riga.at(pos + 1) == q) {
                    s += q;
                    pos += 2;
                    continue;
                }
                ++pos;
                return s;
            }
            s += riga.at(pos++);
        }
        return std::nullopt;
    }
    // Empty, with no character taken, when the next one cannot belong to a word. The callers'
    // loops rely on that to stop or report an error instead of spinning. Minus and point count as
    // word characters so that -1.5 comes back whole.
    QString parola()
    {
        spazi();
        const qsizetype inizio = pos;
        while (pos < riga.size()
               && (riga.at(pos).isLetterOrNumber() || riga.at(pos) == QLatin1Char('_')
                   || riga.at(pos) == QLatin1Char('-') || riga.at(pos) == QLatin1Char('.')))
            ++pos;
        return riga.mid(inizio, pos - inizio);
    }
    bool simbolo(QChar c)
    {
        spazi();
        if (pos < riga.size() && riga.at(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

// Upper-cased first, so the type may be written in any case; null for an unknown word.
std::optional<TipoColonna> tipoDaNome(const QString &n)
{
    static const QHash<QString, TipoColonna> tipi = {
        {QStringLiteral("TEXT"), TipoColonna::Testo},
        {QStringLiteral("MEMO"), TipoColonna::Memo},
        {QStringLiteral("BYTE"), TipoColonna::Byte},
        {QStringLiteral("INTEGER"), TipoColonna::Intero},
        {QStringLiteral("LONG"), TipoColonna::Lungo},
        {QStringLiteral("SINGLE"), TipoColonna::Singolo},
        {QStringLiteral("DOUBLE"), TipoColonna::Doppio},
        {QStringLiteral("CURRENCY"), TipoColonna::Valuta},
        {QStringLiteral("DATETIME"), TipoColonna::DataOra},
        {QStringLiteral("YESNO"), TipoColonna::SiNo},
        {QStringLiteral("COUNTER"), TipoColonna::Contatore},
        {QStringLiteral("BINARY"), TipoColonna::Binario},
    };
    const auto it = tipi.constFind(n.toUpper());
    if (it == tipi.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

std::optional<Schema> Schema::leggi(const QString &testo, const QString &origine, QString *errore)
{
    Schema s;
    Tabella *corrente = nullptr;
    const QStringList righe = testo.split(QLatin1Char('\n'));
    // Lines are counted from 0 here and from 1 in the message. The caller may pass a null errore
    // and learn only that parsing failed.
    auto sbaglio = [&](int n, const QString &cosa) {
        if (errore)
            *errore = QStringLiteral("%1:%2: %3").arg(origine).arg(n + 1).arg(cosa);
        return std::nullopt;
    };
    for (int n = 0; n < righe.size(); ++n) {
        // Trimming also drops the carriage return that a CRLF file leaves after the split on
        // newline.
        LettoreDichiarazione l{righe.at(n).trimmed()};
        if (l.riga.isEmpty() || l.riga.startsWith(QLatin1Char('#')))
            continue;
        if (l.riga.startsWith(QLatin1String("TABLE "))) {
            // Just past the six characters of "TABLE ", as for "INDEX " below. A column line
            // starts with a quote, so it cannot be taken for either.
            l.pos = 6;
            const auto nome = l.virgolettato();
            if (!nome)
                return sbaglio(n, QStringLiteral("TABLE wants one quoted name"));
            bool lavoro = false;
            int riempimento = 0;
            // WORK and FILL come in either order, each at most once: FILL 45 WORK passes, FILL 45
            // FILL 50 fails because riempimento is no longer 0. FILL 5 is a number but below 10,
            // so it fails as well. A stray symbol gives an empty word, which is refused too and
            // ends the loop.
            while (!l.fine()) {
                const QString p = l.parola().toUpper();
                bool valida = false;
                if (p == QLatin1String("WORK") && !lavoro) {
                    lavoro = valida = true;
                } else if (p == QLatin1String("FILL") && riempimento == 0) {
                    riempimento = l.parola().toInt(&valida);
                    valida = valida && riempimento >= 10 && riempimento <= 100;
                }
                if (!valida)
                    return sbaglio(n,
                                   QStringLiteral(
                                       "TABLE wants one quoted name, then WORK and FILL <10-100> or nothing"));
            }
            if (s.tabella(*nome))
                return sbaglio(n, QStringLiteral("table declared twice: ") + *nome);
            // Filled by position, so the values must follow the order of Tabella's fields.
            s.m_tabelle.append(Tabella{*nome, {}, {}, origine, lavoro, riempimento});
            // A position rather than a pointer: appending may move the tables in memory.
            s.m_perNome.insert(nome->toLower(), int(s.m_tabelle.size() - 1));
            // The next append can invalidate this pointer, which is why it is taken again after
            // each one.
            corrente = &s.m_tabelle.last();
            continue;
        }
        if (!corrente)
            return sbaglio(n, QStringLiteral("a line before the first TABLE"));
        if (l.riga.startsWith(QLatin1String("INDEX "))) {
            l.pos = 6;
            Indice i;
            const auto nome = l.virgolettato();
            if (!nome)
                return sbaglio(n, QStringLiteral("INDEX wants a quoted name"));
            i.nome = *nome;
            // The words may come in any order; the opening bracket is not a word character, so it
            // yields an empty word and ends the loop.
            for (;;) {
                const QString w = l.parola().toUpper();
                if (w == QLatin1String("PRIMARY")) {
                    i.primario = true;
                    // A primary key is marked unique as well, so code that looks only at univoco
                    // need not check primario.
                    i.univoco = true;
                } else if (w == QLatin1String("UNIQUE")) {
                    i.univoco = true;
                } else if (w == QLatin1String("FILE")) {
                    i.soloFile = true;
                } else if (w.isEmpty()) {
                    break;
                } else {
                    return sbaglio(n, QStringLiteral("unknown index word ") + w);
                }
            }
            if (!l.simbolo(QLatin1Char('(')))
                return sbaglio(n, QStringLiteral("INDEX wants its columns in brackets"));
            do {
                const auto c = l.virgolettato();
                if (!c)
                    return sbaglio(n, QStringLiteral("index column must be quoted"));
                // Only columns declared above this line are known, so a table's indexes come after
                // the columns they use.
                if (!corrente->colonna(*c))
                    return sbaglio(n, QStringLiteral("index on a column not declared: ") + *c);
                // The column's declared spelling is kept, not the one typed in the index line.
                i.colonne << corrente->colonna(*c)->nome;
                const QString dir = l.parola().toUpper();
                // One entry for each column, added in the same step, keeps the two lists parallel.
                i.discendente << (dir == QLatin1String("DESC"));
            } while (l.simbolo(QLatin1Char(',')));
            if (!l.simbolo(QLatin1Char(')')) || !l.fine())
                return sbaglio(n, QStringLiteral("INDEX: ')' expected at the end"));
            // The new index is not in the list yet, so both checks compare it with earlier ones
            // only.
            if (i.primario && corrente->chiavePrimaria())
                return sbaglio(n, QStringLiteral("two primary keys"));
            if (corrente->indice(i.nome))
                return sbaglio(n, QStringLiteral("index declared twice: ") + i.nome);
            corrente->indici << i;
            continue;
        }
        Colonna c;
        const auto nome = l.virgolettato();
        if (!nome)
            return sbaglio(n, QStringLiteral("column name must be quoted"));
        c.nome = *nome;
        const auto tipo = tipoDaNome(l.parola());
        if (!tipo)
            return sbaglio(n, QStringLiteral("unknown type"));
        c.tipo = *tipo;
        // TEXT(50) is read in four steps: parola() stops at the bracket and gives TEXT, then come
        // the bracket, 50 and the closing bracket. Other types take no width and keep 0.
        if (c.tipo == TipoColonna::Testo) {
            if (!l.simbolo(QLatin1Char('(')))
                return sbaglio(n, QStringLiteral("TEXT wants its width: TEXT(n)"));
            bool ok = false;
            c.dimensione = l.parola().toInt(&ok);
            if (!ok || c.dimensione < 1 || c.dimensione > 255 || !l.simbolo(QLatin1Char(')')))
                return sbaglio(n, QStringLiteral("TEXT width must be 1 to 255"));
        }
        while (!l.fine()) {
            const QString w = l.parola().toUpper();
            if (w == QLatin1String("REQUIRED")) {
                c.obbligatoria = true;
            } else if (w == QLatin1String("BATCH")) {
                c.diLotto = true;
            } else if (w == QLatin1String("DEFAULT")) {
                // The quoted form is tried first, so '12' stays a text while 12 becomes a number.
                if (const auto t = l.virgolettato(QLatin1Char('\''))) {
                    c.predefinito = *t;
                } else {
                    const QString v = l.parola();
                    bool ok = false;
                    if (v.toUpper() == QLatin1String("NOW"))
                        c.predefinito = QStringLiteral("ORA");
                    else if (const double d = v.toDouble(&ok); ok)
                        c.predefinito = v.contains(QLatin1Char('.')) ? QVariant(d) : QVariant(v.toLongLong());
                    else
                        return sbaglio(n, QStringLiteral("DEFAULT wants a number, 'text' or NOW"));
                }
            } else {
                return sbaglio(n, QStringLiteral("unknown column word ") + w);
            }
        }
        if (corrente->colonna(c.nome))
            return sbaglio(n, QStringLiteral("column declared twice: ") + c.nome);
        corrente->colonne << c;
    }
    for (const auto &t : s.m_tabelle) {
        // Done once all lines have passed. Within one text, a name spelled in two ways keeps the
        // later spelling.
        s.m_identificatori.insert(t.nome.toLower(), t.nome);
        for (const auto &c : t.colonne)
            s.m_identificatori.insert(c.nome.toLower(), c.nome);
    }
    return s;
}

// Stops at the first clash: tables before it are already added, while the names are not merged.
// programma() ends the process in that case.
bool Schema::aggiungi(const Schema &altro, QString *errore)
{
    for (const auto &t : altro.m_tabelle) {
        if (tabella(t.nome)) {
            if (errore)
                *errore = QStringLiteral("table declared twice: %1 (%2 and %3)")
                              .arg(t.nome, tabella(t.nome)->origine, t.origine);
            return false;
        }
        m_tabelle.append(t);
        m_perNome.insert(t.nome.toLower(), int(m_tabelle.size() - 1));
    }
    // Unlike within one text, the spelling already held wins here, so the order of the calls
    // matters.
    for (auto it = altro.m_identificatori.cbegin(); it != altro.m_identificatori.cend(); ++it)
        if (!m_identificatori.contains(it.key()))
            m_identificatori.insert(it.key(), it.value());
    return true;
}

// Null when unknown. The pointer leads into m_tabelle and holds until tables are added.
const Tabella *Schema::tabella(const QString &nome) const
{
    const auto it = m_perNome.constFind(nome.toLower());
    return it == m_perNome.constEnd() ? nullptr : &m_tabelle.at(*it);
}

QString Schema::nomeDichiarato(const QString &identificatore) const
{
    return m_identificatori.value(identificatore.toLower(), identificatore);
}

const Schema &Schema::programma()
{
    static Schema s;
    static std::once_flag letto;
    // Concurrent first callers wait here until the one reading has finished; later calls go
    // straight to the filled object.
    std::call_once(letto, [] {
        QStringList files;
        QDirIterator it(QStringLiteral(":/schema"),
                        {QStringLiteral("*.tab")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // Directory order is not guaranteed; sorting fixes which spelling of a shared name wins
        // and which error is reported first.
        files.sort();
        for (const auto &f : files) {
            QFile file(f);
            // A missing or wrong declaration ends the program, so no caller ever receives a
            // partial schema.
            if (!file.open(QIODevice::ReadOnly))
                qFatal("Cannot read schema file %s", qPrintable(f));
            QString errore;
            const auto parte = leggi(QString::fromUtf8(file.readAll()), f, &errore);
            if (!parte || !s.aggiungi(*parte, &errore))
                qFatal("Schema declaration error: %s", qPrintable(errore));
        }
    });
    return s;
}
