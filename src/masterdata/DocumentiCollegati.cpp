#include "masterdata/DocumentiCollegati.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"

#include <QFileInfo>

QStringList DocumentiCollegati::archivi()
{
    return {QStringLiteral("Articoli"), QStringLiteral("Clienti"), QStringLiteral("Fornitori"), QStringLiteral("Mov.Mag.")};
}

bool DocumentiCollegati::indirizzoWeb(const QString &percorso)
{
    return percorso.trimmed().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

bool DocumentiCollegati::fileApribile(const QString &percorso)
{
    const QFileInfo f(percorso.trimmed());
    return !percorso.trimmed().isEmpty() && f.exists() && f.isReadable();
}

QString DocumentiCollegati::formattaCodice(const QString &archivio, const QString &codice)
{
    const QString c = codice.trimmed().toUpper();
    const bool parte = archivio == QLatin1String("Clienti") || archivio == QLatin1String("Fornitori");
    if (parte && !c.isEmpty() && !ContieneNonCifre(c) && NumNullToZero(c) != 0)
        return FormattaCodice6CifreTesto(c);
    return c;
}

std::optional<QString> DocumentiCollegati::descrizione(const QString &archivio, const QString &codice)
{
    const QString c = codice.trimmed();
    if (archivio == QLatin1String("Mov.Mag."))
        return c.isEmpty() ? QString() : QStringLiteral("Movimento n. ") + c;
    if (c.isEmpty())
        return std::nullopt;
    if (archivio == QLatin1String("Articoli"))
        return EsisteArticolo(m_db, c) ? std::optional(GetDescrizioneArticolo(m_db, c)) : std::nullopt;
    const QString tipo = archivio == QLatin1String("Fornitori") ? QStringLiteral("F") : QStringLiteral("C");
    return EsisteCliFor(m_db, c, tipo) ? std::optional(GetRagioneSocialeCliFor(m_db, c, tipo)) : std::nullopt;
}

std::optional<QList<DocumentiCollegati::Riga>> DocumentiCollegati::leggi(const QString &archivio, const QString &codice)
{
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT \"Progressivo\", \"Percorso\", \"hWnd\", \"ClientName\" FROM \"Documenti Collegati\" "
                                  "WHERE \"Archivio\" = ? AND \"Codice\" = ? ORDER BY \"Progressivo\""),
                   {archivio, codice.trimmed()}))
        return std::nullopt;
    QList<Riga> righe;
    while (qy.next())
        righe << Riga{qy.valore(0).toInt(), qy.valore(1).toString(), qy.valore(2).toString(), qy.valore(3).toString()};
    return righe;
}

std::optional<QStringList> DocumentiCollegati::carica(const QString &archivio, const QString &codice)
{
    const auto righe = leggi(archivio, codice);
    if (!righe)
        return std::nullopt;
    m_archivio = archivio;
    m_codice = codice.trimmed();
    m_letta = *righe;
    QStringList lista;
    for (const Riga &r : *righe)
        if (r.progressivo >= 1 && r.progressivo <= MassimoRighe) {
            while (lista.size() < r.progressivo)
                lista << QString();
            lista[r.progressivo - 1] = r.percorso;
        }
    return lista;
}

DocumentiCollegati::Esito DocumentiCollegati::salva(const QString &archivio,
                                                      const QString &codice,
                                                      const QStringList &righe,
                                                      qint32 token)
{
    const QString c = codice.trimmed();
    const QList<Riga> attesa = archivio == m_archivio && c == m_codice ? m_letta : QList<Riga>();
    bool chiesto = false;
    for (;;) {
        // The question comes before the transaction: nothing stays locked while the user
        // answers. The write then holds only if the list is still the one the user saw.
        const auto ora = leggi(archivio, c);
        if (!ora) {
            erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Documenti collegati"));
            return Esito::Errore;
        }
        if (*ora != attesa && !chiesto) {
            if (ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
            chiesto = true;
        }
        TransazioneAzienda tr(m_db);
        const auto dentro = leggi(archivio, c);
        if (dentro && *dentro != *ora)
            continue; // written in between: look again
        bool ok = dentro && m_db.esegui(QStringLiteral("DELETE FROM \"Documenti Collegati\" WHERE \"Archivio\" = ? AND \"Codice\" = ?"),
                                        {archivio, c});
        int n = 0;
        QList<Riga> scritte;
        for (int i = 0; ok && i < righe.size() && i < MassimoRighe; ++i) {
            if (righe.at(i).trimmed().isEmpty())
                continue;
            ++n;
            ok = m_db.esegui(QStringLiteral("INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
                                            "\"Percorso\", \"hWnd\", \"ClientName\") VALUES (?, ?, ?, ?, ?, ?)"),
                             {archivio, c, n, righe.at(i), token, Sessione::corrente().IdPostazione});
            scritte << Riga{n, righe.at(i), QString::number(token), Sessione::corrente().IdPostazione};
        }
        if (!ok || !tr.commit()) {
            erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Documenti collegati"));
            return Esito::Errore;
        }
        m_archivio = archivio;
        m_codice = c;
        m_letta = scritte;
        return Esito::Salvato;
    }
}
