/*
 * Turns a PostgreSQL failure into an Italian message by looking its code up in two constant
 * tables, the narrow one before the broad one. A failure without a code is first given one from
 * the program's own error number, so both routes end in the same tables and share their wording. A
 * lookup that finds nothing gives an empty string, which the public function replaces with a
 * general sentence before adding the engine's text. Nothing is kept between calls except the
 * tables, built at first use.
 */
#include "core/db/ErroriPostgres.h"

#include "core/db/ErroreDb.h"

#include <QHash>

namespace {

QString perStato(const QString &stato)
{
    // Keys must be upper case, because the lookup raises the state to upper case before searching.
    // A state belongs here when its class sentence would be too vague: 22001 speaks of a text too
    // long, while 22007, not listed, gets the general sentence of class 22.
    static const QHash<QString, QString> esatti = {
        {QStringLiteral("23505"), QStringLiteral("Esiste già un record con la stessa chiave.")},
        {QStringLiteral("23503"), QStringLiteral("Il record è collegato ad altri dati: operazione non consentita.")},
        {QStringLiteral("23502"), QStringLiteral("Un campo obbligatorio è vuoto.")},
        {QStringLiteral("22001"), QStringLiteral("Un testo è più lungo di quanto il campo possa contenere.")},
        {QStringLiteral("22003"), QStringLiteral("Un numero è fuori dai limiti del campo.")},
        {QStringLiteral("28P01"), QStringLiteral("Utente o password del database non validi.")},
        {QStringLiteral("3D000"), QStringLiteral("Il database dell'azienda non esiste sul server.")},
        {QStringLiteral("40001"),
         QStringLiteral("Operazione annullata per un conflitto con un altro utente: riprovare.")},
        {QStringLiteral("40P01"),
         QStringLiteral("Operazione annullata per un conflitto con un altro utente: riprovare.")},
        {QStringLiteral("42501"), QStringLiteral("Permessi insufficienti sul database.")},
        {QStringLiteral("42P01"), QStringLiteral("Tabella inesistente nel database.")},
        {QStringLiteral("42703"), QStringLiteral("Campo inesistente nel database.")},
        {QStringLiteral("42P04"), QStringLiteral("Esiste già un database con questo nome.")},
        {QStringLiteral("53100"), QStringLiteral("Disco del server pieno: l'archivio non può crescere.")},
        {QStringLiteral("55006"), QStringLiteral("Il database è in uso da altri utenti.")},
        {QStringLiteral("55P03"), QStringLiteral("Dati bloccati da un altro utente: riprovare più tardi.")},
        {QStringLiteral("57014"), QStringLiteral("Operazione interrotta prima della fine.")},
    };
    static const QHash<QString, QString> classi = {
        {QStringLiteral("08"), QStringLiteral("Connessione al server del database non riuscita o interrotta.")},
        {QStringLiteral("22"), QStringLiteral("Valore non valido per il campo.")},
        {QStringLiteral("23"), QStringLiteral("Operazione contraria ai vincoli dell'archivio.")},
        {QStringLiteral("25"), QStringLiteral("Operazione non consentita nello stato della transazione.")},
        {QStringLiteral("28"), QStringLiteral("Accesso al database negato.")},
        {QStringLiteral("3D"), QStringLiteral("Il database dell'azienda non esiste sul server.")},
        {QStringLiteral("40"), QStringLiteral("Operazione annullata dal server: riprovare.")},
        {QStringLiteral("42"), QStringLiteral("Istruzione non valida per il database o oggetto inesistente.")},
        {QStringLiteral("53"), QStringLiteral("Risorse del server esaurite (disco, memoria o connessioni).")},
        {QStringLiteral("54"), QStringLiteral("Limite del server superato.")},
        {QStringLiteral("55"), QStringLiteral("Oggetto del database non disponibile in questo momento.")},
        {QStringLiteral("57"), QStringLiteral("Operazione interrotta dal server.")},
        {QStringLiteral("58"), QStringLiteral("Errore di sistema sul server del database.")},
        {QStringLiteral("XX"), QStringLiteral("Errore interno del server: l'archivio potrebbe essere danneggiato.")},
    };
    // The exact state has to be tried first: 23505 would otherwise get the sentence of class 23
    // and lose the mention of the duplicate key.
    if (const auto it = esatti.constFind(stato.toUpper()); it != esatti.cend())
        return *it;
    // An unlisted class yields an empty string, which the caller takes as "no sentence found".
    return classi.value(stato.left(2).toUpper());
}

QString perNumero(int numero)
{
    switch (numero) {
    case ErroreDb::PasswordNonValida:
        return perStato(QStringLiteral("28P01"));
    case ErroreDb::FileNonTrovato:
        return perStato(QStringLiteral("3D000"));
    case ErroreDb::ConnessioneInterrotta:
        // A bare class, not a full state: it misses the exact table, and left(2) leaves "08"
        // whole, so the class sentence answers.
        return perStato(QStringLiteral("08"));
    default:
        return {};
    }
}

} // namespace

QString testoErrorePostgres(const QString &stato, int numero, const QString &testoMotore)
{
    // The number counts only when the state is empty; an unknown state such as P0001 gets the
    // general sentence below, whatever the number says.
    QString it = stato.isEmpty() ? perNumero(numero) : perStato(stato);
    if (it.isEmpty())
        it = QStringLiteral("Errore del database.");
    const QString motore = testoMotore.trimmed();
    // Blank engine text adds no line, so the message never ends with a stray newline.
    return motore.isEmpty() ? it : it + QLatin1Char('\n') + motore;
}
