#include "receivables/BancheAzienda.h"

#include <algorithm>

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheAzienda.h"

BancheAzienda::BancheAzienda(DatabaseAzienda &db)
    : AnagraficaBase(db,
                     QStringLiteral("Banche Azienda"),
                     {QStringLiteral("Codice banca"), QStringLiteral("Codice Agenzia")},
                     0)
{
    leggiAutorizzazione();
}

void BancheAzienda::leggiAutorizzazione()
{
    m_aziendale = IsAutorizzazioneBolli(db());
}

void BancheAzienda::proprietario(const QString &banca, const QString &agenzia, QString &b, QString &a) const
{
    // With the company's own authorisation every bank shares the company-wide rows.
    // Blank codes are stored empty, never Null: they are part of the key.
    const auto codice = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("") : t.trimmed(); };
    b = m_aziendale ? QStringLiteral("") : codice(banca);
    a = m_aziendale ? QStringLiteral("") : codice(agenzia);
}

std::optional<QList<BancheAzienda::Bollo>> BancheAzienda::leggiBolliProprietario(const QString &banca,
                                                                                 const QString &agenzia,
                                                                                 bool perAggiornamento)
{
    QList<Bollo> r;
    Query q(db());
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Valore bollo\", \"Qta bollo\" FROM \"Bolli utilizzati\" WHERE "
                      "TRIM(\"Codice banca\") = ? AND TRIM(\"Codice Agenzia\") = ? ORDER BY \"Valore bollo\"")
                      + (perAggiornamento ? db().dialetto().perAggiornamento() : QString()),
                  {banca, agenzia}))
        return std::nullopt;
    while (q.next()) {
        const Valuta v = q.valuta(QStringLiteral("Valore bollo"));
        r.append({v.testo(2), v, q.numero(QStringLiteral("Qta bollo"))});
    }
    return r;
}

QList<BancheAzienda::Bollo> BancheAzienda::leggiBolli(const QString &banca, const QString &agenzia)
{
    QString b, a;
    proprietario(banca, agenzia, b, a);
    m_caricati = leggiBolliProprietario(b, a, false).value_or(QList<Bollo>());
    return m_caricati;
}

QList<BancheAzienda::Bollo> BancheAzienda::bolliDaScrivere(const QList<Bollo> &righe, const QString &titolo)
{
    QList<Bollo> r;
    for (const Bollo &b : righe) {
        if (b.valore.zero())
            continue;
        auto it = std::find_if(r.begin(), r.end(), [&](const Bollo &x) { return x.valore == b.valore; });
        if (it == r.end()) {
            r.append(b);
            continue;
        }
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione sommati bolli di stesso valore: ") + b.testoValore, titolo);
        it->quantita += b.quantita;
    }
    return r;
}

bool BancheAzienda::prima_di_salvare(const QString &chiave, QVariantMap &)
{
    // The owner of the stamps must be known for sure: a failed read of the setting stops.
    const quint64 falliti = IstruzioniFallite();
    leggiAutorizzazione();
    if (IstruzioniFallite() != falliti) {
        erroreNonGestito(db().ultimoErrore(), titolo);
        return false;
    }
    QString b, a;
    proprietario(chiave, altreChiavi().value(0), b, a);
    // An issue may have counted stamps since the window showed them.
    const auto attuali = leggiBolliProprietario(b, a, false);
    if (!attuali) {
        erroreNonGestito(db().ultimoErrore(), titolo);
        return false;
    }
    if (*attuali != m_caricati && ChiediSeNonSovrascrivere())
        return false;
    m_visti = *attuali;
    m_scrivere = bolliDaScrivere(m_bolli, titolo);
    return true;
}

bool BancheAzienda::dopo_scrittura(const QVariantList &chiave, const QVariantMap &)
{
    QString b, a;
    proprietario(chiave.value(0).toString(), chiave.value(1).toString(), b, a);
    const auto ora = leggiBolliProprietario(b, a, true);
    if (!ora)
        return false;
    if (*ora != m_visti) {
        // A count written between the question and this save: nothing is overwritten.
        db().impostaErrore(
            {ErroreDb::TabellaBloccata, QStringLiteral("Il record è stato variato da un altro utente/istanza.")});
        return false;
    }
    if (!db().esegui(QStringLiteral("DELETE FROM \"Bolli utilizzati\" WHERE TRIM(\"Codice banca\") = ? AND "
                                    "TRIM(\"Codice Agenzia\") = ?"),
                     {b, a}))
        return false;
    for (const Bollo &x : std::as_const(m_scrivere))
        if (!db().esegui(QStringLiteral("INSERT INTO \"Bolli utilizzati\" (\"Codice banca\", \"Codice Agenzia\", "
                                        "\"Valore bollo\", \"Qta bollo\") VALUES (?, ?, ?, ?)"),
                         {b, a, x.valore.perDb(), x.quantita}))
            return false;
    m_caricati = m_scrivere;
    std::sort(m_caricati.begin(), m_caricati.end(), [](const Bollo &x, const Bollo &y) { return x.valore < y.valore; });
    return true;
}
