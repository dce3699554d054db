#include "shell/ConversioneArchivi.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/PasswordDatabase.h"
#include "core/Impostazioni.h"
#include "core/db/CreazioneDatabase.h"
#include "warehouse/TabelleStandardMagazzino.h"

#include <QFileInfo>

namespace {

const QString Programma = QStringLiteral("Corvella");

// The key of a database: its path, compared trimmed and without regard to case.
QString chiave(const QString &s)
{
    return s.trimmed().toUpper();
}

bool esempio(const QString &percorsoDatabase)
{
    return chiave(percorsoDatabase) == chiave(Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI/DIMARCHI.MDB"));
}

} // namespace

QString DataTemplate(const QString &percorsoTemplate)
{
    return QFileInfo(percorsoTemplate).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).trimmed();
}

QString VersioneRegistrata(const QString &percorsoDatabase)
{
    return GetKeyIni(FileConvers(), percorsoDatabase.trimmed(), true).trimmed();
}

void RegistraVersioneArchivi(const QString &percorsoTemplate, const QString &percorsoDatabase)
{
    if (!ScriviChiaveIni(FileConvers(), percorsoDatabase.trimmed(), DataTemplate(percorsoTemplate)))
        qWarning("convers.ini not written");
}

bool EseguiAllineamentoArchivi(const ParametriConnessione &database, const QString &percorsoDatabase)
{
    if (PresentePasswordInDB(database) && !VerificaPasswordDB(database)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password db ") + percorsoDatabase + QStringLiteral(" errata."),
                     QStringLiteral("Funzione EseguiAllineamentoArchivi"));
        return false;
    }
    avvisi().cursoreAttesa(true);
    DatabaseAzienda db;
    bool ok = db.apri(database);
    QStringList aggiunte;
    ok = ok && CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte);
    // The head-office deposit and the standard reasons every company is given.
    ok = ok && TabelleStandardMagazzino::AllineaDatiMagazzino(db);
    avvisi().cursoreAttesa(false);
    if (ok) {
        if (!aggiunte.isEmpty())
            qInfo().noquote() << "schema aligned:" << aggiunte.join(QStringLiteral(", "));
        return true;
    }
    const ErroreDb e = db.ultimoErrore();
    avvisi().beep();
    QString testo;
    switch (e.numero) {
    case ErroreDb::BloccatoDaAltroUtente:
        testo = QStringLiteral(
            "Archivi bloccati da un'altro utente o istanza, l'operazione di riallineamento degli archivi "
            "potrà essere eseguita in seguito.");
        break;
    case ErroreDb::PasswordNonValida:
        testo = QStringLiteral("Password del database non valida.");
        break;
    case ErroreDb::FormatoNonRiconosciuto:
        testo = QStringLiteral(
            "Formato di database non riconosciuto.\nSi consiglia di eseguire una verifica dell'integrità del "
            "database da 'Servizi', 'Manutenzione archivi', 'Recupera e compatta archivi' e di lanciare in "
            "seguito la 'Conversione degli archivi all'ultima versione'.");
        break;
    default:
        testo = QStringLiteral(
                    "Errore non gestito durante il tentativo di conversione degli archivi.\nCodice di erorre: ")
                + QString::number(e.numero) + QStringLiteral(" - ") + e.descrizione;
    }
    mostraAvviso(testo, Programma);
    return false;
}

void VerificaVersioneArchivi(const QString &percorsoTemplate,
                             const ParametriConnessione &database,
                             const QString &percorsoDatabase)
{
    if (!EsisteFileApribile(percorsoTemplate)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile localizzare il file prototipo archivi ") + percorsoTemplate, Programma);
        return;
    }
    if (database.motore == MotoreDb::Sqlite && !EsisteFileApribile(database.percorso)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile localizzare il file archivio ") + percorsoDatabase, Programma);
        return;
    }
    if (DataTemplate(percorsoTemplate) == VersioneRegistrata(percorsoDatabase))
        return;
    avvisi().barraStato(QStringLiteral("Rilevata versione archivi prototipo aggiornata ... "));
    if (!esempio(percorsoDatabase)
        && !chiediSiNo(QStringLiteral(
                           "Gli archivi dell'azienda non solo allineati all'ultima versione del programma.\n\n"
                           "Si desidera procedere con il riallineamento?"),
                       Programma))
        return;
    if (EseguiAllineamentoArchivi(database, percorsoDatabase))
        RegistraVersioneArchivi(percorsoTemplate, percorsoDatabase);
}
