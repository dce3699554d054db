/*
 * Turns the rows of one of three party tables into recipient entries and looks up the descriptions
 * behind single codes. elabora reads the whole table in code order and applies the filters here as
 * text comparisons, not in SQL. tabella and colonnaCodice choose the identifiers for a source and
 * must agree with each other. The single lookups all go through leggi.
 */
#include "mail/SelezioneDestinatari.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "mail/VociDestinatari.h"

namespace {

// These names are inserted into the SQL text, since identifiers cannot be bound as parameters;
// they must remain fixed texts.
QString tabella(SelezioneDestinatari::Sorgente s)
{
    switch (s) {
    case SelezioneDestinatari::Fornitori:
        return QStringLiteral("Anagrafica Fornitori");
    case SelezioneDestinatari::AnagraficheComuni:
        return QStringLiteral("Anagrafiche Comuni");
    default:
        return QStringLiteral("Anagrafica Clienti");
    }
}

QString colonnaCodice(SelezioneDestinatari::Sorgente s)
{
    return s == SelezioneDestinatari::AnagraficheComuni ? QStringLiteral("Codice Anagrafico")
                                                        : QStringLiteral("Codice Cliente");
}

// Both bounds are inclusive and an empty one is open. Comparison is by character, not by number:
// with a lower bound of "2", code "10" falls outside.
bool fuori(const QString &valore, const QString &da, const QString &a)
{
    return (!da.isEmpty() && valore < da) || (!a.isEmpty() && valore > a);
}

std::optional<QString> leggi(DatabaseAzienda &db, const QString &sql, const QVariantList &valori)
{
    Query q(db);
    // A failed query and a missing row give the same nullopt, so callers cannot tell them apart.
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).toString();
}

} // namespace

SelezioneDestinatari::SelezioneDestinatari(DatabaseAzienda &db)
    : m_db(db)
{}

std::optional<QStringList> SelezioneDestinatari::elabora(
    Sorgente s, const Filtro &f, const std::function<void(const QString &, const QString &)> &avanzamento)
{
    // Zone, agent and group columns are selected only for customers and suppliers. For
    // AnagraficheComuni those filters are ignored, and reading the columns would ask for something
    // not in the result.
    const bool cliFor = s != AnagraficheComuni;
    const QString codice = colonnaCodice(s);
    QString colonne = QStringLiteral("\"%1\", \"Codice selezione\", \"E-mail\", \"Ragione Sociale\"").arg(codice);
    if (cliFor)
        colonne += QStringLiteral(", \"Codice Zona\", \"Codice Sottozona\", \"Cod agente\", \"Codice Gruppo\"");
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"%3\"").arg(colonne, tabella(s), codice), {}))
        return std::nullopt;
    QStringList voci;
    bool righe = false;
    while (q.next()) {
        // Set before filtering, so a table whose rows are all filtered out gives an empty list,
        // while a table without rows gives nullopt, as a failed query does.
        righe = true;
        const QString cod = q.testo(codice);
        const QString email = q.testo(QStringLiteral("E-mail")).trimmed();
        // The address is already trimmed, so one made only of blanks counts as missing for
        // soloConEmail.
        if (fuori(cod, f.daCodice, f.aCodice)
            || fuori(q.testo(QStringLiteral("Codice selezione")), f.daCodSel, f.aCodSel)
            || (f.soloConEmail && email.isEmpty()))
            continue;
        // Zone and subzone must match exactly, while agent and group are ranges.
        if (cliFor
            && ((!f.zona.isEmpty() && f.zona != q.testo(QStringLiteral("Codice Zona")))
                || (!f.sottozona.isEmpty() && f.sottozona != q.testo(QStringLiteral("Codice Sottozona")))
                || fuori(q.testo(QStringLiteral("Cod agente")), f.daAgente, f.aAgente)
                || fuori(q.testo(QStringLiteral("Codice Gruppo")), f.daGruppo, f.aGruppo)))
            continue;
        const QString voce = VociDestinatari::voce(q.testo(QStringLiteral("Ragione Sociale")), email);
        voci << voce;
        if (avanzamento)
            avanzamento(cod, voce.left(VociDestinatari::LarghezzaNome));
    }
    if (!righe)
        return std::nullopt;
    return voci;
}

std::optional<QString> SelezioneDestinatari::ragioneSociale(Sorgente s, const QString &codice)
{
    return leggi(m_db,
                 QStringLiteral("SELECT \"Ragione Sociale\" FROM \"%1\" WHERE \"%2\" = ?")
                     .arg(tabella(s), colonnaCodice(s)),
                 {codice});
}

std::optional<QString> SelezioneDestinatari::agente(const QString &codice)
{
    return leggi(m_db,
                 QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?"),
                 {codice});
}

std::optional<QString> SelezioneDestinatari::zona(const QString &zona, const QString &sottozona)
{
    return leggi(
        m_db,
        QStringLiteral(
            "SELECT \"Descrizione\" FROM \"Zone Sottozone\" WHERE \"Codice Zona\" = ? AND \"Codice Sottozona\" = ?"),
        {zona, sottozona});
}

// Unlike the other lookups, a missing group gives an empty text, so the caller cannot distinguish
// it from an empty description.
QString SelezioneDestinatari::gruppo(const QString &codice)
{
    return leggi(m_db,
                 QStringLiteral("SELECT \"Descrizione gruppo\" FROM \"Gruppi cli/for\" WHERE \"Codice gruppo\" = ?"),
                 {codice})
        .value_or(QString());
}
