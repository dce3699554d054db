#include "shell/ConsoleSql.h"

#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QSqlRecord>
#include <QStringDecoder>

ConsoleSql::ConsoleSql(DatabaseAzienda &db)
    : m_db(db)
{}

ConsoleSql::~ConsoleSql()
{
    annulla();
}

bool ConsoleSql::modificaDati(const QString &sql)
{
    // Comments and brackets before the first word do not change what the statement does.
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fine = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fine < 0 ? n : fine + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql.at(j).isLetter())
        ++j;
    const QString parola = sql.mid(i, j - i).toUpper();
    return !(parola == QLatin1String("SELECT") || parola == QLatin1String("VALUES") || parola == QLatin1String("EXPLAIN")
             || parola == QLatin1String("SHOW") || parola == QLatin1String("TABLE"));
}

QString ConsoleSql::aggiungiRighe(const QString &testo, const QByteArray &contenuto)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decodificato = utf8.decode(contenuto);
    if (utf8.hasError())
        decodificato = TestoAnsi::decodifica(contenuto);
    QString out = testo;
    decodificato.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const auto &riga : decodificato.split(QLatin1Char('\n')))
        out += riga;
    return out;
}

bool ConsoleSql::esegui(const QString &sql, Risultato *r)
{
    *r = {};
    annulla();
    if (!m_db.iniziaTransazione()) {
        r->errore = m_db.ultimoErrore();
        return false;
    }
    m_aperta = true;
    Query q(m_db);
    if (!q.esegui(sql, {})) {
        r->errore = m_db.ultimoErrore();
        annulla();
        return false;
    }
    r->lettura = !modificaDati(sql);
    if (q.qt().isSelect()) {
        const QSqlRecord rec = q.qt().record();
        for (int c = 0; c < rec.count(); ++c)
            r->colonne << rec.fieldName(c);
        while (q.next()) {
            if (r->righe.size() >= MassimoRighe) {
                r->troncato = true;
                break;
            }
            QStringList riga;
            for (int c = 0; c < rec.count(); ++c)
                riga << (q.valore(c).isNull() ? QString() : q.valore(c).toString());
            r->righe << riga;
        }
    }
    r->righeInteressate = r->lettura ? 0 : qMax(0, q.righeInteressate());
    // A query never keeps what a function it calls may have changed.
    if (r->lettura)
        annulla();
    return true;
}

bool ConsoleSql::conferma(ErroreDb *errore)
{
    if (!m_aperta)
        return true;
    m_aperta = false;
    if (m_db.confermaTransazione())
        return true;
    if (errore)
        *errore = m_db.ultimoErrore();
    return false;
}

void ConsoleSql::annulla()
{
    if (!m_aperta)
        return;
    m_aperta = false;
    m_db.annullaTransazione();
}
