/*
 * Splits and cleans path texts, tests files and folders, and copies, deletes or rewrites files.
 * The text helpers look only at the characters, while the tests ask the file system and answer
 * false or empty rather than raise an error. Whole-file writes and copies go through a temporary
 * file that takes the final name only once complete, so a failure halfway leaves the old content.
 * Some operations tell the user about a failure and others only return or stay silent, so the
 * choice between similar functions matters.
 */
#include "core/Percorsi.h"
#include "core/db/CopieDatabase.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <sys/vfs.h>
#include <unistd.h>

QString RisolviNomeFile(const QString &percorso)
{
    // A name that exists as written wins, so the folder is listed only when the exact spelling is
    // missing.
    if (percorso.isEmpty() || QFileInfo::exists(percorso))
        return percorso;
    const QFileInfo fi(percorso);
    const QDir cartella = fi.dir();
    if (!cartella.exists())
        return percorso;
    const QString nome = fi.fileName();
    const auto voci = cartella.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Only the last component is compared without case; the folders before it must exist as
    // written. If two entries differ only in case, the first in the list is taken.
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0)
            return cartella.filePath(v);
    return percorso;
}

// Removes one slash only: "/dati//" becomes "/dati/" and the root "/" becomes empty, which suits
// callers that add "/" and a name afterwards.
QString TogliBarraFinale(const QString &percorso)
{
    return percorso.endsWith(u'/') ? percorso.chopped(1) : percorso;
}

QString TogliBarraFinalePercorso(const QString &percorso)
{
    return percorso.size() > 1 ? TogliBarraFinale(percorso) : percorso;
}

// Changes the caller's string in place. An empty path stays empty and creates nothing, and the
// result of creating the folder is not reported.
void NormalizzaPercorso(QString &percorso)
{
    percorso = TogliBarraFinalePercorso(percorso.trimmed());
    if (!percorso.isEmpty() && !QFileInfo(percorso).isDir())
        CopieDatabase::creaCartella(percorso);
}

QString EstraiNomeFile(const QString &percorso)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is the name.
    // In "/a/b.txt" the last slash is at 2 and the name starts at 3.
    return percorso.mid(percorso.lastIndexOf(u'/') + 1);
}

QString EstraiCartella(const QString &percorso)
{
    const qsizetype i = percorso.lastIndexOf(u'/');
    return i < 0 ? QString() : percorso.left(i + 1);
}

QString TogliEstensione(const QString &nome)
{
    // Folders count too: "/a.b/c" gives "/a". For full paths TogliEstensioneFile stops at the last
    // slash.
    const qsizetype i = nome.lastIndexOf(u'.');
    return i < 0 ? nome : nome.left(i);
}

QString TogliEstensioneFile(const QString &percorso)
{
    // Goes backwards and gives up at the first slash, so "/a.b/c" is returned unchanged and
    // "/a.b/c.txt" gives "/a.b/c".
    for (qsizetype i = percorso.size() - 1; i >= 0; --i) {
        if (percorso[i] == u'/')
            break;
        if (percorso[i] == u'.')
            return percorso.left(i);
    }
    return percorso;
}

// The extension comes without its dot. A name without a dot and one ending in a dot both give an
// empty text.
QString GetEstensioneFile(const QString &percorso)
{
    const QString nome = EstraiNomeFile(percorso);
    const qsizetype i = nome.lastIndexOf(u'.');
    return i < 0 ? QString() : nome.mid(i + 1);
}

QString GetPercorsoBreve(const QString &percorso)
{
    return percorso;
}

// True for a regular file this process may read; a folder gives false.
bool EsisteFileApribile(const QString &percorso)
{
    if (percorso.isEmpty())
        return false;
    // Asked without opening it: the file may be a database this program has open, and closing
    // any descriptor of it would drop the program's locks on it.
    return QFileInfo(percorso).isFile() && ::access(QFile::encodeName(percorso).constData(), R_OK) == 0;
}

bool EsisteFile(const QString &nomeOModello)
{
    if (nomeOModello.isEmpty())
        return false;
    const QFileInfo fi(nomeOModello);
    const QString nome = fi.fileName();
    // Without wildcards this is a plain test, and a folder of that name does not count.
    if (!nome.contains(u'*') && !nome.contains(u'?'))
        return fi.isFile();
    // The pattern applies to the last component only. Hidden files are not matched, since the
    // filter does not ask for them.
    return !fi.dir().entryList({nome}, QDir::Files).isEmpty();
}

bool EsisteCartella(const QString &percorso)
{
    return !percorso.isEmpty() && QFileInfo(percorso).isDir();
}

// Tests by really creating a file and removing it, which also covers a file system mounted
// read-only. Removing the final slash first lets the root work: "/" becomes empty and the trial
// file is "/~IsAccessibleToWritePath.txt". A file that cannot be removed again also gives false.
bool IsAccessibleToWritePath(const QString &cartella)
{
    if (cartella.isEmpty())
        return false;
    const QString prova = TogliBarraFinale(cartella) + QStringLiteral("/~IsAccessibleToWritePath.txt");
    QFile f(prova);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    return f.remove();
}

bool IsPercorsoValido(const QString &cartella)
{
    // A working folder: an absolute path whose folders all exist (the root when writable).
    if (cartella.isEmpty() || !QDir::isAbsolutePath(cartella))
        return false;
    if (cartella == QStringLiteral("/"))
        return IsAccessibleToWritePath(cartella);
    // For folders other than the root, existing is enough; whether they can be written is not
    // tested.
    return QFileInfo(cartella).isDir();
}

// Reads one line at a time and stops at the first match, ignoring case. Text that runs across a
// line break is not found, and a file that cannot be opened counts as not containing it.
bool FileContieneTesto(const QString &percorso, const QString &testo)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    while (!in.atEnd())
        if (in.readLine().contains(testo, Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsFileXMLUnicode(const QString &percorso)
{
    // QTextStream recognises UTF-16 by its byte order mark, so the declaration is found in such a
    // file as well as in one of single-byte text.
    return FileContieneTesto(percorso, QStringLiteral("encoding=\"utf-16\""));
}

// The quiet counterpart of CancellaFile: a missing or unreadable file is left alone and a failed
// removal is not reported.
void CancellaFileSeEsiste(const QString &percorso)
{
    if (EsisteFileApribile(percorso))
        QFile::remove(percorso);
}

void CancellaFile(const QString &percorso)
{
    const QString titolo = QStringLiteral("Metodo CancellaFile");
    if (!EsisteFileApribile(percorso)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione il file ") + percorso
                         + QStringLiteral(" non è accessibile, impossibile proseguire con la sua rimozione"),
                     titolo);
        return;
    }
    QFile f(percorso);
    if (!f.remove()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito: ") + QString::number(int(f.error())) + f.errorString(), titolo);
    }
}

namespace {

bool scriviFile(const QString &percorso, const QByteArray &contenuto, bool riservato)
{
    // QSaveFile writes to a temporary file and commit gives it the final name. On each failure
    // before that, the target keeps its old content and the caller gets false, with no message
    // shown.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set on the new file before it takes the name: the secret is never readable by others.
    if (riservato && !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    if (f.write(contenuto) != contenuto.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

bool ScriviFileAtomico(const QString &percorso, const QByteArray &contenuto)
{
    return scriviFile(percorso, contenuto, false);
}

bool ScriviFileRiservato(const QString &percorso, const QByteArray &contenuto)
{
    return scriviFile(percorso, contenuto, true);
}

void CopiaFile(const QString &origine, const QString &destinazione)
{
    const QString titolo = QStringLiteral("Metodo CopiaFile");
    if (!EsisteFileApribile(origine)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione il file di origine ") + origine
                         + QStringLiteral(" non è accessibile, impossibile proseguire con la copia"),
                     titolo);
        return;
    }
    // Only a notice: the copy goes on and replaces the target without asking.
    if (QFileInfo::exists(destinazione)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione il file di destinazione ") + destinazione
                         + QStringLiteral(" è già esistente, il file di destinazione verrà sovrascritto"),
                     titolo);
    }
    // The copy lands beside the target and replaces it in one step: a failed copy leaves the
    // old target whole.
    QFile in(origine);
    QSaveFile out(destinazione);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (ok && !in.atEnd()) {
        // Blocks of 1 MiB keep a large file out of memory. An empty block is accepted only at the
        // end of the source; elsewhere it means a read error and stops the copy. An empty source
        // skips the loop and commits an empty file.
        const QByteArray blocco = in.read(1 << 20);
        ok = !blocco.isEmpty() || in.atEnd();
        ok = ok && out.write(blocco) == blocco.size();
    }
    ok = ok && out.commit();
    if (!ok) {
        out.cancelWriting();
        // Reports the source's error when there is one, otherwise the target's. The casts give
        // both branches the common base class that the reference needs.
        const QFileDevice &guasto = in.error() != QFileDevice::NoError ? static_cast<QFileDevice &>(in)
                                                                       : static_cast<QFileDevice &>(out);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito: ") + QString::number(int(guasto.error()))
                         + guasto.errorString(),
                     titolo);
    }
}

void AccodaFileTesto(const QString &origine, const QString &destinazione)
{
    if (!EsisteFileApribile(origine))
        return;
    QFile in(origine);
    QFile out(destinazione);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::Append))
        return;
    QByteArray dati = in.readAll();
    // Closes an unfinished last line, so that the next text appended starts on a line of its own:
    // "abc" is added as "abc" with CR and LF, while text already ending in a line feed is added as
    // it is.
    if (!dati.isEmpty() && !dati.endsWith('\n'))
        dati += "\r\n";
    out.write(dati);
}

bool ConvertiEncodingXMLInUtf8(const QString &percorso)
{
    QFile in(percorso);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray dati = in.readAll();
    // The file is read whole and closed before the new content takes its name. When the
    // declaration is not found, the same bytes are written back.
    in.close();
    dati.replace("encoding=\"utf-16\"", "encoding=\"utf-8\"");
    return ScriviFileAtomico(percorso, dati);
}

QString GetPercorsoLogo(const QString &codiceAzienda)
{
    const QString nome = codiceAzienda + QStringLiteral("logo.img");
    const QString inAzienda = TogliBarraFinale(Sessione::corrente().PathArchiviAzienda) + u'/' + nome;
    if (EsisteFileApribile(inAzienda))
        return inAzienda;
    const QString inProgramma = RisolviNomeFile(Ambiente::cartellaProgramma() + u'/' + nome);
    if (EsisteFileApribile(inProgramma)) {
        // QFile::copy does not overwrite, so a file already there but not readable must go first.
        QFile::remove(inAzienda);
        if (QFile::copy(inProgramma, inAzienda)) {
            // The old logo is removed only after the copy succeeded. If the copy fails, the one in
            // the program folder is returned and can still be used.
            QFile::remove(inProgramma);
            return inAzienda;
        }
        return inProgramma;
    }
    return {};
}

int VerificaVersioneMetel(const QString &file)
{
    QFile f(file);
    if (!EsisteFileApribile(file) || !f.open(QIODevice::ReadOnly)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare il file ") + file + u'.',
                     QStringLiteral("Funzione VerificaVersioneMetel()"));
        return 0;
    }
    const QByteArray riga = f.readLine();
    bool ok = false;
    // The version is the three bytes from offset 125 of the first line: "020" gives 20. A shorter
    // line or text that is not a number gives 0, the same answer as for a file that cannot be
    // read.
    const int v = riga.mid(125, 3).trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool IsFileSystemDiRete(qint64 tipoStatfs)
{
    // The cast keeps the low 32 bits. Where the type is a signed 32-bit number, CIFS arrives
    // extended with ones as 0xFFFFFFFFFF534D42 and would match no case without it.
    switch (quint32(tipoStatfs)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
        return true;
    default:
        return false;
    }
}

bool IsSuFileSystemDiRete(const QString &percorso)
{
    struct statfs info = {};
    // The folder is asked, not the file, so the answer is available before the file exists. If
    // statfs fails, the path counts as local.
    const QString cartella = QFileInfo(percorso).absolutePath();
    if (statfs(QFile::encodeName(cartella).constData(), &info) != 0)
        return false;
    return IsFileSystemDiRete(qint64(info.f_type));
}
