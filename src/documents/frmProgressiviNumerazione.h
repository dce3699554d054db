#pragma once

#include "documents/ProgressiviNumerazione.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmProgressiviNumerazione;
}
class GestoreCampi;
class QAction;
class QRadioButton;
class QToolBar;

// "Progressivi numerazione": the numbering counters read, set, created and deleted by hand.
// Key entry (type and series) until the number field is entered; then the counter is sought
// and shown, and Enter or "Nuovo" writes it.
class frmProgressiviNumerazione final : public QWidget
{
    Q_OBJECT

public:
    explicit frmProgressiviNumerazione(QWidget *parent = nullptr);
    ~frmProgressiviNumerazione() override;

    void Localizza_Record();
    [[nodiscard]] bool Salva_Record();
    void Nuovo();
    void Azzera_Campi();
    void Ripristina();
    void Cancella_Record();
    void RecordPrecedente();
    void RecordSuccessivo();

    QAction *strumento(const QString &nome) const;
    bool inStatoDati() const { return m_dati; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void statoChiave();
    void entraStatoChiave();
    void abilitaChiave(bool si);
    QString tipo() const;
    void selezionaTipo(const QString &chiave);
    QString serie() const;
    void vaiA(const std::optional<ProgressiviNumerazione::Chiave> &k);

    std::unique_ptr<Ui::frmProgressiviNumerazione> ui;
    std::unique_ptr<ProgressiviNumerazione> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    QList<QRadioButton *> m_tipi;
    QString m_tipoFuoriElenco; // a key reached by moving that no option shows
    bool m_dati = false;
    bool m_aperta = false;
};
