#include "shell/GestioneAziende.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/FunzioniCampo.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"

#include <QDir>
#include <QFileInfo>

namespace GestioneAziende {

QString CodiceDaRiga(const QString &riga)
{
    return riga.left(3).toUpper();
}

QString RigaAzienda(const QString &codice,
                    const QString &archiviAzienda,
                    const QString &tipoDatabase,
                    const QString &utente,
                    const QString &password,
                    const QString &titolo)
{
    const ParametriConnessione p = ConnessioneAzienda(codice, archiviAzienda, tipoDatabase, utente, password);
    if (p.motore == MotoreDb::Sqlite && !IsPercorsoValido(TogliBarraFinalePercorso(archiviAzienda.trimmed()))) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare o accedere alla directory: ") + archiviAzienda, titolo);
        return codice + QStringLiteral(" - Path azienda non disponibile");
    }
    DatabaseAzienda db;
    if ((p.motore == MotoreDb::Postgres || EsisteFileApribile(p.percorso)) && db.apri(p)) {
        Query q(db);
        if (q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Tabella Azienda\""), {})) {
            const QString nome = q.next() ? TestoCampo(CampoDi(q,
                                                               QStringLiteral("Tabella Azienda"),
                                                               QStringLiteral("Ragione Sociale")),
                                                       QString())
                                                .trimmed()
                                          : QString();
            return codice + QStringLiteral(" - ") + (nome.isEmpty() ? QStringLiteral("Azienda non installata") : nome);
        }
    }
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    const QString dove = p.motore == MotoreDb::Sqlite ? p.percorso : PercorsoDatabaseAzienda(p);
    mostraAvviso(QStringLiteral("Impossibile trovare o accedere al file archivi: ") + dove, titolo);
    return codice + QStringLiteral(" - Archivi assenti o non dispon.");
}

QStringList ElencoAziende(const QString &titolo)
{
    QString dAzi = CartellaDAzi();
    if (!EsisteCartella(dAzi))
        NormalizzaPercorso(dAzi);
    QDir cartella(dAzi);
    QFileInfoList files = cartella.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList righe;
    int contati = 0;
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) != 0)
            continue;
        if (++contati > 2000)
            break;
        FileParametriAzienda p;
        if (!LeggiFileParametri(fi.absoluteFilePath(), &p)) {
            avvisi().beep();
            erroreNonGestito(5, titolo);
            continue;
        }
        if (p.vuoto) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione, il file ") + Ambiente::cartellaProgramma()
                             + QStringLiteral("/D_AZI/") + fi.fileName() + QStringLiteral(" non e' valido."),
                         titolo);
            continue;
        }
        const QString codice = fi.fileName().left(3).toUpper();
        righe << RigaAzienda(codice, p.archiviAzienda, p.tipoDatabase, p.utenteDatabase, p.password, titolo);
    }
    return righe;
}

int RigaAziendaAttiva(const QStringList &righe)
{
    if (righe.isEmpty())
        return -1;
    const QString attiva = Sessione::corrente().CodiceAziendaAttiva.toUpper();
    for (int i = 0; i < righe.size(); ++i)
        if (CodiceDaRiga(righe[i]) == attiva)
            return i;
    return 0;
}

} // namespace GestioneAziende
