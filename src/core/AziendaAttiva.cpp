/*
 * Finds the active company, loads its parameters into the session and opens its database.
 * LeggiAziendaAttiva prepares the sample company, then takes the company code from AZIATTI.INI and
 * the connection values from that company's PARAM.INI. ApriDatabaseAzienda builds its connection
 * from the session fields filled there, so it has to come later. StoreAziendaAttiva and
 * ScriviParametriAzienda write the same two files. Both are read by line position and their
 * bracketed headings are not checked, so readers and writers must keep the same line order.
 */
#include "core/AziendaAttiva.h"
#include "core/db/CopieDatabase.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/RecordCondivisi.h"
#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/clsIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace {

const QString TitoloParametri = QStringLiteral("Funzione ParametriAziendaAttiva");

QString cartellaP()
{
    return Ambiente::cartellaProgramma();
}

// Returns false when opening or reading fails and leaves the outputs untouched. An empty file is a
// success, told apart by *vuoto.
bool leggiRighe(const QString &percorso, QStringList *righe, bool *vuoto = nullptr)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    if (vuoto)
        *vuoto = dati.isEmpty();
    *righe = TestoAnsi::righe(dati);
    return true;
}

} // namespace

QString PercorsoAziAtti()
{
    return RisolviNomeFile(cartellaP() + QStringLiteral("/AZIATTI.INI"));
}
QString CartellaDAzi()
{
    return RisolviNomeFile(cartellaP() + QStringLiteral("/D_AZI"));
}

QString PercorsoFileParametri(const QString &codice)
{
    // Code ABC gives D_AZI/ABCPARAM.INI. The code is neither trimmed nor capitalised here, so
    // callers pass it in its final form.
    return RisolviNomeFile(CartellaDAzi() + u'/' + codice + QStringLiteral("PARAM.INI"));
}

MotoreDb MotoreDaTipo(const QString &tipoDatabase)
{
    // Trimmed because ScriviParametriAzienda puts a space on each side of a number: " 1 " gives 1
    // and selects Postgres. Empty or non-numeric text converts to 0 and so means SQLite.
    return tipoDatabase.trimmed().toInt() == 1 ? MotoreDb::Postgres : MotoreDb::Sqlite;
}

ParametriConnessione ConnessioneAzienda(const QString &codice,
                                        const QString &archiviAzienda,
                                        const QString &tipoDatabase,
                                        const QString &utente,
                                        const QString &password)
{
    ParametriConnessione p;
    p.motore = MotoreDaTipo(tipoDatabase);
    p.password = password;
    // The meaning of archiviAzienda depends on the engine: a folder for SQLite, a connection text
    // for Postgres. Folder /dati with code abc gives /dati/ABCARCHI.MDB, and the user name is not
    // used.
    if (p.motore == MotoreDb::Sqlite) {
        p.percorso = RisolviNomeFile(TogliBarraFinalePercorso(archiviAzienda.trimmed()) + u'/'
                                     + codice.trimmed().toUpper() + QStringLiteral("ARCHI.MDB"));
        return p;
    }
    p.percorso = archiviAzienda.trimmed();
    p.utente = utente.trimmed();
    // A dbname in the connection text wins; without one the database takes the company code in
    // lower case, so ABC opens abc.
    p.database = leggiTestoConnessione(p.percorso).value(QStringLiteral("dbname"), codice.trimmed().toLower());
    return p;
}

ParametriConnessione ConnessioneAziendaAttivaPrevista()
{
    QStringList righe;
    if (!leggiRighe(PercorsoAziAtti(), &righe))
        return {};
    // value(1) gives an empty string when the file has fewer than two lines, and the code check
    // below then refuses it.
    const QString codice = righe.value(1).trimmed().toUpper();
    FileParametriAzienda p;
    // Four pairs are required because the fourth holds the database type, which decides how the
    // archive setting is read. The values stay in a local structure and the session is not
    // changed.
    if (!IsCodiceAziendaValido(codice) || !LeggiFileParametri(PercorsoFileParametri(codice), &p) || p.coppieLette < 4)
        return {};
    return ConnessioneAzienda(codice, p.archiviAzienda, p.tipoDatabase, QString(), QString());
}

ParametriConnessione ConnessioneAziendaAttiva()
{
    const Sessione &s = Sessione::corrente();
    return ConnessioneAzienda(s.CodiceAziendaAttiva,
                              s.PathArchiviAzienda,
                              s.TipoDatabase,
                              s.UtenteDatabase,
                              s.PasswordDatabase);
}

QString PercorsoDatabaseAzienda(const ParametriConnessione &p)
{
    if (p.motore == MotoreDb::Sqlite)
        return p.percorso;
    // The connection text without a password it may hold: this text ends up in messages and
    // in convers.ini.
    QStringList parti;
    for (const QString &parte : p.percorso.split(u' ', Qt::SkipEmptyParts))
        if (!parte.trimmed().startsWith(QStringLiteral("password="), Qt::CaseInsensitive))
            parti << parte;
    // Added only when the text names no database, so the result still tells which one is meant.
    if (!leggiTestoConnessione(p.percorso).contains(QStringLiteral("dbname")))
        parti << QStringLiteral("dbname=") + p.database;
    return parti.join(u' ');
}

bool EsisteDatabaseAzienda(const ParametriConnessione &p)
{
    if (p.motore == MotoreDb::Sqlite)
        return EsisteFile(p.percorso);
    // A login the server refuses still names a database there: opening it asks the password.
    DatabaseAzienda db;
    // The attempt uses a local object, so the session's own database is not affected.
    return db.apri(p) || db.ultimoErrore().numero == ErroreDb::PasswordNonValida;
}

bool LeggiFileParametri(const QString &percorso, FileParametriAzienda *p)
{
    QStringList righe;
    if (!leggiRighe(percorso, &righe, &p->vuoto))
        return false;
    // The order of this table is the order of the pairs in the file and must match the list
    // written by ScriviParametriAzienda.
    QString *valori[]
        = {&p->archiviComuni, &p->archiviAzienda, &p->idPostazione, &p->tipoDatabase, &p->utenteDatabase, &p->password};
    p->coppieLette = 0;
    for (int i = 0; i < 6; ++i) {
        // Pair 0 has its value at index 1 and pair 3 at index 7. A file of eight lines therefore
        // gives coppieLette = 4 and leaves user and password as the caller set them; a heading
        // without its value line is not counted.
        const int riga = i * 2 + 1; // the value line of pair i (0-based)
        if (riga >= righe.size())
            break;
        *valori[i] = righe[riga];
        p->coppieLette = i + 1;
    }
    // Decoded only if the sixth pair was read; otherwise the field does not come from the file and
    // must not be decoded.
    if (p->coppieLette == 6)
        p->password = DecodificaPassword(p->password);
    return true;
}

int LeggiAziendaAttiva()
{
    // The sample comes first because it may write the installation's firm, which
    // LeggiDatiInstallazione then loads into the session.
    PreparaAziendaEsempio();
    LeggiDatiInstallazione();
    Sessione &s = Sessione::corrente();
    const QString aziAtti = PercorsoAziAtti();
    // Without an AZIATTI.INI that can be opened there is no active company. The caller learns this
    // from the return value and no message is shown.
    if (!EsisteFileApribile(aziAtti))
        return AziendaNessunaAttiva;

    QStringList righe;
    if (!leggiRighe(aziAtti, &righe)) {
        erroreNonGestito(QFile(aziAtti).error(), QStringLiteral("Funzione LeggiAziendaAttiva"));
        return AziendaErrore;
    }
    // With fewer than two lines the code already in the session stays in use.
    if (righe.size() >= 2) {
        const QString codice = righe[1].trimmed().toUpper();
        // The code becomes part of file paths: anything but a company code is refused.
        if (!IsCodiceAziendaValido(codice)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice azienda \"") + codice + QStringLiteral("\" non valido nel file ")
                             + aziAtti + u'.',
                         TitoloParametri);
            return AziendaErrore;
        }
        s.CodiceAziendaAttiva = codice;
    }

    if (!EsisteCartella(CartellaDAzi())) {
        mostraAvviso(QStringLiteral("Directory ") + cartellaP() + QStringLiteral("/D_AZI assente."), TitoloParametri);
        return AziendaErrore;
    }
    const QString fileParametri = PercorsoFileParametri(s.CodiceAziendaAttiva);
    if (!QFileInfo(fileParametri).isFile()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File ") + fileParametri + QStringLiteral(" non trovato."), TitoloParametri);
        return AziendaErrore;
    }
    FileParametriAzienda p;
    if (!LeggiFileParametri(fileParametri, &p)) {
        erroreNonGestito(QFile(fileParametri).error(), QStringLiteral("Funzione LeggiAziendaAttiva"));
        return AziendaErrore;
    }
    // A file cut short leaves the values of the missing pairs as the session held them.
    if (p.coppieLette >= 1)
        s.PathArchiviComuni = p.archiviComuni.trimmed();
    // Kept untrimmed in the session; ConnessioneAzienda trims it when it builds the path or
    // connection text. The type and the user are trimmed on use as well.
    if (p.coppieLette >= 2)
        s.PathArchiviAzienda = p.archiviAzienda;
    if (p.coppieLette >= 3)
        s.IdPostazione = p.idPostazione.trimmed().toUpper();
    if (p.coppieLette >= 4)
        s.TipoDatabase = p.tipoDatabase;
    if (p.coppieLette >= 5)
        s.UtenteDatabase = p.utenteDatabase;
    if (p.coppieLette >= 6)
        s.PasswordDatabase = p.password;

    // Has to follow the assignments above, because ConnessioneAziendaAttiva reads those session
    // fields.
    const ParametriConnessione c = ConnessioneAziendaAttiva();
    s.PathDatabaseAzienda = PercorsoDatabaseAzienda(c);
    // A server database is taken on trust here, as a network path was: opening it reports.
    if (c.motore == MotoreDb::Postgres
        || (IsPercorsoValido(EstraiCartella(c.percorso)) && QFileInfo(c.percorso).isFile()))
        return AziendaLetta;
    avvisi().beep();
    mostraAvviso(QStringLiteral("File ") + s.PathDatabaseAzienda + QStringLiteral(" non trovato o non accessibile"),
                 TitoloParametri);
    // Cleared only after the message has used it. The other session fields keep the values just
    // read, even though the result is an error.
    s.PathDatabaseAzienda.clear();
    return AziendaErrore;
}

void StoreAziendaAttiva()
{
    // The heading takes the first line so that the code lands on the second, where
    // LeggiAziendaAttiva looks for it.
    const QByteArray dati = TestoAnsi::unisciRighe(
        {QStringLiteral("[Azienda Attiva]"), Sessione::corrente().CodiceAziendaAttiva});
    // The program folder may not exist yet when the first company is stored.
    CopieDatabase::creaCartella(cartellaP());
    if (!ScriviFileAtomico(PercorsoAziAtti(), dati))
        erroreNonGestito(QFileDevice::WriteError, QStringLiteral("Funzione StoreAziendaAttiva"));
}

bool ScriviParametriAzienda(const QString &codice,
                            const QString &archiviComuni,
                            const QString &archiviAzienda,
                            const QString &idPostazione,
                            const QVariant &tipoDatabase,
                            const QString &utenteDatabase,
                            const QString &password)
{
    avvisi().cursoreAttesa(true);
    QString dAzi = CartellaDAzi();
    NormalizzaPercorso(dAzi);
    QString tipo;
    // Text is written as given, while a number gets a space on each side: 0 becomes " 0 ", which
    // MotoreDaTipo trims again.
    if (tipoDatabase.typeId() == QMetaType::QString)
        tipo = tipoDatabase.toString();
    else
        tipo = u' ' + QString::number(tipoDatabase.toLongLong()) + u' ';
    // The optional is empty when the password could not be encoded. Nothing is written then, so an
    // existing parameter file stays as it was and the caller gets false.
    const auto codificata = CodificaPasswordSicura(password);
    bool ok = codificata.has_value() && EsisteCartella(dAzi);
    if (ok) {
        // Folders and connection texts keep the case they were typed in.
        const QStringList righe = {
            QStringLiteral("[Archivi comuni]"),
            archiviComuni.trimmed(),
            QStringLiteral("[Archivi azienda]"),
            archiviAzienda.trimmed(),
            QStringLiteral("[Nodo ID]"),
            idPostazione.trimmed().toUpper(),
            QStringLiteral("[Tipo database]"),
            tipo,
            QStringLiteral("[User database]"),
            utenteDatabase,
            QStringLiteral("[Password database]"),
            *codificata,
        };
        ok = ScriviFileRiservato(RisolviNomeFile(dAzi + u'/' + codice.trimmed().toUpper() + QStringLiteral("PARAM.INI")),
                                 TestoAnsi::unisciRighe(righe));
    }
    // Reached on success and failure alike, since the function has no early return; one added
    // above would leave the hourglass on.
    avvisi().cursoreAttesa(false);
    return ok;
}

bool IsCodiceAziendaValido(const QString &codice)
{
    // "A1" and "abc" pass, "ABCD" and "A/B" do not. Separators and dots must stay excluded because
    // the code is built into file names. The static expression is compiled once.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9]{1,3}$"));
    return forma.match(codice).hasMatch();
}

namespace {

// Copies a resource to a file that must not exist yet: the copy is made beside it and linked in
// under its name, which fails rather than replace a file that appeared meanwhile.
bool copiaSenzaSovrascrivere(const QString &origine, const QString &destinazione)
{
    // Beside the destination, so that both names lie on one file system, as a hard link requires.
    // A leftover from an interrupted run is removed first.
    const QString lavoro = destinazione + QStringLiteral(".nuovo");
    QFile::remove(lavoro);
    // A company file from its first byte (the resource is no company: its mode does not count).
    if (!CopieDatabase::copiaFile(origine, lavoro) || !CopieDatabase::proteggiFileAzienda(lavoro)) {
        QFile::remove(lavoro);
        return false;
    }
    bool ok = ::link(QFile::encodeName(lavoro).constData(), QFile::encodeName(destinazione).constData()) == 0;
    // A file system without hard links: a plain rename, the name checked just before.
    if (!ok && errno != EEXIST && !QFileInfo::exists(destinazione))
        ok = QFile::rename(lavoro, destinazione);
    // After a successful link this removes only the second name and the data stays under the
    // destination; after a rename there is nothing left to remove.
    QFile::remove(lavoro);
    return ok;
}

// False, after telling the user, when something that cannot be read stands where a sample
// file would go: it may be the user's data and is never replaced.
bool postoLibero(const QString &percorso, bool *presente)
{
    *presente = QFileInfo(percorso).exists() || QFileInfo(percorso).isSymLink();
    // A dangling link counts as present: exists() follows links, so isSymLink() is tested too.
    // True means absent or readable, and *presente tells the caller which.
    if (!*presente || EsisteFileApribile(percorso))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Il file ") + percorso
                     + QStringLiteral(" esiste ma non è accessibile: l'azienda di esempio non viene installata."),
                 QStringLiteral("Funzione PreparaAziendaEsempio"));
    return false;
}

// The installation's firm lives among the general parameters of Corvella.ini.
const QString ChiaveRagioneInstallazione = QStringLiteral("RagioneSocialeInstallazione");
const QString ChiavePartitaIvaInstallazione = QStringLiteral("PartitaIvaInstallazione");

clsIni parametriGenerali()
{
    clsIni ini;
    ini.setFileName(Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini"));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    return ini;
}

// A first installation names the sample firm where the prints say who processed them, until
// the installation's own firm is written in its place.
void ProponiInstallazioneEsempio()
{
    clsIni ini = parametriGenerali();
    // A firm already written is kept; the sample values go in only where the name is blank.
    if (!ini.GetValueAllowStringEmpty(ChiaveRagioneInstallazione, QString()).trimmed().isEmpty())
        return;
    // The second value is tried only if the first was written. A failure is just logged, so the
    // installation goes on.
    if (!ini.SetValue(ChiaveRagioneInstallazione, QStringLiteral("Dimostrativa Forniture Tecniche S.r.l."))
        || !ini.SetValue(ChiavePartitaIvaInstallazione, QStringLiteral("04187620150")))
        qWarning("sample company: installation firm not written");
}

} // namespace

void LeggiDatiInstallazione()
{
    const clsIni ini = parametriGenerali();
    Sessione &s = Sessione::corrente();
    // The name is cut to 40 characters and the number below to 11, so longer text in the ini does
    // not reach the session.
    s.RagioneSocialeInstallazione
        = ini.GetValueAllowStringEmpty(ChiaveRagioneInstallazione, QString()).trimmed().left(40);
    s.PartitaIvaInstallazione = ini.GetValueAllowStringEmpty(ChiavePartitaIvaInstallazione, QString()).trimmed().left(11);
}

void PreparaAziendaEsempio()
{
    const QString archivi = RisolviNomeFile(cartellaP() + QStringLiteral("/ARCHIVI"));
    const QString dbEsempio = RisolviNomeFile(archivi + QStringLiteral("/DIMARCHI.MDB"));
    bool presente = false;
    // The sample database marks an earlier installation: once it is there, nothing below runs, and
    // a logo or parameter file changed since then is not touched.
    if (!postoLibero(dbEsempio, &presente) || presente)
        return;
    const QString risorse = Ambiente::cartellaRisorse();
    const QString consegnato = RisolviNomeFile(risorse + QStringLiteral("/DIMARCHI.MDB"));
    if (EsisteFileApribile(consegnato)) {
        // Works on a copy so that archivi keeps its value for the logo path below.
        QString a = archivi;
        NormalizzaPercorso(a);
        // The installation's firm is proposed only once the sample database is in place.
        if (!copiaSenzaSovrascrivere(consegnato, dbEsempio))
            erroreNonGestito(QFileDevice::CopyError, QStringLiteral("Funzione LeggiAziendaAttiva"));
        else
            ProponiInstallazioneEsempio();
    }
    const QString logo = RisolviNomeFile(risorse + QStringLiteral("/DIMLOGO.IMG"));
    const QString logoArchivi = RisolviNomeFile(archivi + QStringLiteral("/DIMLOGO.IMG"));
    bool logoPresente = false;
    // The order of the conditions matters: postoLibero may show a warning, so it is asked only
    // when there is a logo to copy, and it sets logoPresente before that is read.
    if (EsisteFileApribile(logo) && postoLibero(logoArchivi, &logoPresente) && !logoPresente) {
        QString a = archivi;
        NormalizzaPercorso(a);
        if (!copiaSenzaSovrascrivere(logo, logoArchivi))
            erroreNonGestito(QFileDevice::CopyError, QStringLiteral("Funzione LeggiAziendaAttiva"));
    }
    // Type 0 is read back as SQLite, so the archive setting is a folder and the user name, though
    // stored, plays no part in the connection.
    if (!ScriviParametriAzienda(CodiceAziendaEsempio,
                                QString(),
                                cartellaP() + QStringLiteral("/ARCHIVI"),
                                NomeComputer(),
                                0,
                                QStringLiteral("admin"),
                                QString()))
        qWarning("sample company: parameter file not written");
}

bool ApriDatabaseAzienda(bool chiudiPrima)
{
    Sessione &s = Sessione::corrente();
    DatabaseAzienda &db = s.database();
    if (chiudiPrima) {
        // The workstation is released before the database closes, the reverse of the opening
        // below, where it is registered once the database is open.
        RilasciaPostazione();
        db.chiudi();
    }
    if (db.apri(ConnessioneAziendaAttiva())) {
        RegistraPostazione(db);
        AvvisaSeArchivioInRete(db.parametri());
        return true;
    }
    // A caller may have turned the hourglass on, so it is ended before a message that waits for
    // the user.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    const ErroreDb e = db.ultimoErrore();
    // A lock held by another user gets a message of its own; any other failure shows its number
    // and, when there is one, the explanation on a new line.
    if (e.numero == ErroreDb::BloccatoDaAltroUtente)
        mostraAvviso(QStringLiteral("Impossibile procedere: gli archivi sono bloccati da un'altro utente."),
                     QStringLiteral("Corvella"));
    else
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(e.numero)
                         + (e.spiegazione().isEmpty() ? QString() : QStringLiteral("\n") + e.spiegazione()),
                     QStringLiteral("Corvella"));
    return false;
}
