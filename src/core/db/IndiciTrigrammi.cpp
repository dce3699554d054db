#include "core/db/IndiciTrigrammi.h"

#include <QHash>

QString IndiceTrigrammi::espressione(const QString &prefisso) const
{
    QStringList parti;
    for (const QString &c : colonne) {
        const QString col = prefisso + QLatin1Char('"') + c + QLatin1Char('"');
        parti << (nulliComeVuoti ? QStringLiteral("COALESCE(%1, '')").arg(col) : col);
    }
    if (parti.size() == 1 && !nulliComeVuoti)
        return parti.first();
    return QLatin1Char('(') + parti.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

namespace IndiciTrigrammi {

const QList<IndiceTrigrammi> &tutti()
{
    static const QList<IndiceTrigrammi> indici = [] {
        const QString art = QStringLiteral("Anagrafica Articoli");
        QList<IndiceTrigrammi> l{
            {art,
             QStringLiteral("ricerca"),
             {QStringLiteral("Codice Articolo"),
              QStringLiteral("Descrizione Articolo"),
              QStringLiteral("Descrizione Articolo 2")},
             false},
            {art,
             QStringLiteral("descrizioni"),
             {QStringLiteral("Descrizione Articolo"), QStringLiteral("Descrizione Articolo 2")},
             true},
            {art, QStringLiteral("codice"), {QStringLiteral("Codice Articolo")}, false},
        };
        for (const QString &t : {QStringLiteral("Anagrafica Clienti"), QStringLiteral("Anagrafica Fornitori")}) {
            l.append({t, QStringLiteral("codice"), {QStringLiteral("Codice Cliente")}, false});
            l.append({t, QStringLiteral("ragione"), {QStringLiteral("Ragione Sociale")}, false});
            l.append({t, QStringLiteral("ragione2"), {QStringLiteral("Ragione Sociale 2")}, false});
        }
        return l;
    }();
    return indici;
}

QList<const IndiceTrigrammi *> dellaTabella(const QString &tabella)
{
    QList<const IndiceTrigrammi *> l;
    for (const auto &i : tutti())
        if (i.tabella.compare(tabella, Qt::CaseInsensitive) == 0)
            l << &i;
    return l;
}

const IndiceTrigrammi *per(const QString &espressione)
{
    static const QHash<QString, const IndiceTrigrammi *> mappa = [] {
        QHash<QString, const IndiceTrigrammi *> m;
        for (const auto &i : tutti())
            m.insert(i.espressione(QLatin1Char('"') + i.tabella + QStringLiteral("\".")), &i);
        return m;
    }();
    return mappa.value(espressione, nullptr);
}

QString modelloSenzaEscape(const QString &modello)
{
    QString m;
    m.reserve(modello.size());
    for (qsizetype i = 0; i < modello.size(); ++i) {
        QChar c = modello.at(i);
        if (c == QLatin1Char('!') && i + 1 < modello.size()) {
            c = modello.at(++i);
            if (c == QLatin1Char('%') || c == QLatin1Char('_'))
                c = QLatin1Char('_');
        }
        m += c == QLatin1Char('\\') ? QLatin1Char('_') : c;
    }
    return m;
}

bool restringe(const QString &modelloSenzaEscape)
{
    int fila = 0;
    for (const char32_t c : modelloSenzaEscape.toUcs4()) {
        fila = c == U'%' || c == U'_' ? 0 : fila + 1;
        if (fila >= 3)
            return true;
    }
    return false;
}

bool eOggettoTrigrammi(const QString &nome)
{
    return nome.contains(QStringLiteral("__trigrammi_"), Qt::CaseInsensitive);
}

} // namespace IndiciTrigrammi
