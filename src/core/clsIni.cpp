/*
 * Reads and writes single keys in a sectioned settings file, keeping no copy of it in memory: each
 * call opens and parses the file again. Reads go from GetValue or GetValueAllowStringEmpty through
 * leggi to leggiChiave, and the result is then stripped of control characters. SetValue goes to
 * scriviChiave, which changes one line in the list of lines and saves them all. Section and key
 * names are compared without regard to case.
 */
#include "core/clsIni.h"

#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList leggiRighe(const QString &file, bool *esiste)
{
    QFile f(RisolviNomeFile(file));
    *esiste = f.open(QIODevice::ReadOnly);
    if (!*esiste)
        return {};
    return TestoAnsi::righe(f.readAll());
}

// "[Sezione]" (blanks allowed round the name); nullopt for any other line.
std::optional<QString> nomeSezione(const QString &riga)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype fine = t.indexOf(u']');
    if (fine < 0)
        return std::nullopt;
    // Text after the first closing bracket is ignored, so "[ Dati ] x" names the section "Dati".
    return t.mid(1, fine - 1).trimmed();
}

// The key of a "chiave=valore" line; nullopt for a line with no "=".
std::optional<QString> nomeChiave(const QString &riga)
{
    const qsizetype uguale = riga.indexOf(u'=');
    if (uguale < 0)
        return std::nullopt;
    return riga.left(uguale).trimmed();
}

} // namespace

std::optional<QString> clsIni::leggiChiave(const QString &file, const QString &sezione, const QString &chiave)
{
    bool esiste = false;
    const QStringList righe = leggiRighe(file, &esiste);
    bool dentro = false;
    for (const QString &riga : righe) {
        if (const auto s = nomeSezione(riga)) {
            // The search also enters later sections of the same name; the first matching key wins.
            dentro = s->compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        const auto k = nomeChiave(riga);
        if (!k || k->compare(chiave.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // Only the first "=" separates, so "a=b=c" gives the value "b=c" for the key "a".
        QString v = riga.mid(riga.indexOf(u'=') + 1).trimmed();
        // The private-profile reader drops a pair of matching quotes round the value.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        // One place of the buffer length is left out, so at most 999 characters are returned.
        return v.left(LunghezzaBuffer - 1);
    }
    return std::nullopt;
}

bool clsIni::scriviChiave(const QString &file, const QString &sezione, const QString &chiave, const QString &valore)
{
    if (file.isEmpty() || sezione.isEmpty() || chiave.trimmed().isEmpty())
        return false;
    const QString percorso = RisolviNomeFile(file);
    bool esiste = false;
    QStringList righe = leggiRighe(percorso, &esiste);
    if (!esiste && QFile::exists(percorso))
        return false; // there but unreadable: never overwrite what we could not read

    const QString nuova = chiave.trimmed() + u'=' + valore;
    qsizetype inizioSezione = -1;
    qsizetype ultimaDellaSezione = -1;
    bool scritta = false;
    bool dentro = false;
    for (qsizetype i = 0; i < righe.size() && !scritta; ++i) {
        if (const auto s = nomeSezione(righe[i])) {
            // The first section of this name ends here. A new key goes into it, ahead of later
            // sections with that name, where leggiChiave finds it first.
            if (dentro)
                break;
            dentro = s->compare(sezione, Qt::CaseInsensitive) == 0;
            if (dentro) {
                inizioSezione = i;
                ultimaDellaSezione = i;
            }
            continue;
        }
        if (!dentro)
            continue;
        // Blank lines do not move the insertion point: in "[A]", "x=1", "", "[B]" a new key goes
        // right after "x=1", and the blank line still separates the sections.
        if (!righe[i].trimmed().isEmpty())
            ultimaDellaSezione = i;
        const auto k = nomeChiave(righe[i]);
        if (k && k->compare(chiave.trimmed(), Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, so the key takes the caller's spelling and the old
            // spacing goes.
            righe[i] = nuova;
            scritta = true;
        }
    }
    if (!scritta) {
        if (inizioSezione >= 0) {
            righe.insert(ultimaDellaSezione + 1, nuova);
        } else {
            righe.append(u'[' + sezione + u']');
            righe.append(nuova);
        }
    }

    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here, since commit returns false after a failed write.
    f.write(TestoAnsi::unisciRighe(righe));
    return f.commit();
}

QString clsIni::PulisciStringa(const QString &s)
{
    QString r;
    const QString t = s.trimmed();
    r.reserve(t.size());
    for (const QChar c : t)
        if (c.unicode() >= 32)
            r.append(c);
    return r;
}

QString clsIni::leggi(const QString &chiave, const QString &predefinito) const
{
    const auto v = leggiChiave(m_fileName, m_applicationKey, chiave);
    // A key present with an empty value counts as found, so the default does not replace it.
    return v ? *v : predefinito.left(LunghezzaBuffer - 1);
}

std::optional<QString> clsIni::GetValue(const QString &chiave, const QString &predefinito) const
{
    // Cleared on each read, so ultimoErrore tells only about the latest one; SetValue leaves it as
    // it is.
    m_errore = {};
    const QString v = leggi(chiave, predefinito);
    if (v.isEmpty()) {
        m_errore = {ErroreLettura,
                    QStringLiteral("Ini Manager Class"),
                    QStringLiteral("Errore nella lettura della chiave ") + chiave};
        return std::nullopt;
    }
    return PulisciStringa(v);
}

QString clsIni::GetValueAllowStringEmpty(const QString &chiave, const QString &predefinito) const
{
    m_errore = {};
    return PulisciStringa(leggi(chiave, predefinito));
}

bool clsIni::SetValue(const QString &chiave, const QString &valore)
{
    return scriviChiave(m_fileName, m_applicationKey, chiave, valore);
}
