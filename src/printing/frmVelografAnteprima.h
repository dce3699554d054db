#pragma once

#include "controls/ui/DialogoBase.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class SuperficieStampa;
class VistaPagine;

// "Anteprima di stampa": the one shared window that shows the drawn document, pages through
// it, zooms and prints. Closing it with the close box or "Chiudi" only hides it, so the
// document stays; Esc and the print object's release unload it.
class frmVelografAnteprima : public DialogoBase
{
    Q_OBJECT

public:
    // The shared window, loaded (hidden) when it is not.
    static frmVelografAnteprima &istanza();
    static bool caricata();
    static void scarica();
    ~frmVelografAnteprima() override;

    // Shows the surface's document modally in the place of the calling window (maximised
    // without one); returns when the window is hidden or unloaded.
    void mostra(SuperficieStampa &s, QObject *finestraChiamante);
    // The document to show and the boxes refreshed, without showing the window.
    void prepara(SuperficieStampa &s);
    // The place `mostra` gives the window: the calling window's, widened within its screen
    // until every command of the bar shows; maximised without a shown caller.
    void posizionaSu(QWidget *chiamante);

    void Stampa();
    void AggiornaControlli();
    void AggiornaZoom(std::optional<QString> z = std::nullopt);
    static QString FormatZoom(double ZoomValue);
    void InitControlli();

    // Prints pages da..a of the document on the surface's printer; tests replace it.
    std::function<void(int da, int a)> stampaPagine;

    VistaPagine *vspAnteprima = nullptr;
    QToolBar *tlbStandard = nullptr;
    QLineEdit *txtPagina = nullptr;
    QLineEdit *txtPagine = nullptr;
    QComboBox *cmbZoom = nullptr;

protected:
    // report: the report preview (no two-page view, whole-number zoom, one per print). The
    // window's form is the caller's: it sets the form up and binds it with collega().
    frmVelografAnteprima(QWidget *parent, bool report);
    template<class Form>
    void collega(Form &f, VistaPagine *vista)
    {
        collegaControlli({vista,
                          f.tlbStandard,
                          f.txtPagina,
                          f.txtPagine,
                          f.cmbZoom,
                          f.mnuStampa,
                          f.mnuStampaPagina,
                          f.mnuPrima,
                          f.mnuPrecedente,
                          f.mnuSuccessiva,
                          f.mnuUltima,
                          f.mnuChiudi});
    }
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Controlli
    {
        VistaPagine *vista;
        QToolBar *tlbStandard;
        QLineEdit *txtPagina;
        QLineEdit *txtPagine;
        QComboBox *cmbZoom;
        QAction *mnuStampa;
        QAction *mnuStampaPagina;
        QAction *mnuPrima;
        QAction *mnuPrecedente;
        QAction *mnuSuccessiva;
        QAction *mnuUltima;
        QAction *mnuChiudi;
    };
    explicit frmVelografAnteprima(QWidget *parent = nullptr);
    void collegaControlli(const Controlli &c);
    void stampaSuStampante(int da, int a);
    void confermaPagina();
    void confermaZoom();
    void valoreNonConsentito();

    void abilitaPagine();

    SuperficieStampa *m_superficie = nullptr;
    QAction *m_prima = nullptr, *m_precedente = nullptr, *m_successiva = nullptr, *m_ultima = nullptr;
    bool m_aggiornaZoom = false;
    bool m_daScaricare = false;
    bool m_report = false;
};
