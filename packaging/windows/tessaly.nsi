; The Windows installer of Tessaly, built on Debian with makensis by
; scripts/windows/package.sh:
;
;   makensis -DVERSION=1.0.0 -DAPPDIR=<staged program> -DOUTFILE=<setup.exe> tessaly.nsi
;
; Installs for the current user into %LOCALAPPDATA%\Programs\Tessaly, or with
; /AllUsers (run as administrator) for everyone into Program Files. Either
; way each user's key and settings live in that user's
; %LOCALAPPDATA%\Tessaly, which the program makes on its first start and
; which the uninstaller leaves alone. /S installs silently.

; A 64-bit installer: the program is 64-bit, and so it also runs under a
; Wine without 32-bit support.
Target amd64-unicode
ManifestDPIAware true
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Tessaly"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly"
!define SENDTO_ENCRYPT "Tessaly で暗号化.lnk"
!define SENDTO_DECRYPT "Tessaly で復号化.lnk"

Name "${PRODUCT}"
; The line above the buttons names the program, not the installer's maker.
BrandingText "${PRODUCT} ${VERSION}"
; The Japanese texts with their access keys are wider than the buttons.
InstallButtonText "インストール"
UninstallButtonText "削除"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
SetCompressor /SOLID lzma

!define MUI_ICON "${APPDIR}\conf\favicon.ico"
!define MUI_UNICON "${APPDIR}\conf\favicon.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The uninstaller's page names its button as the button reads, and its label
; before the folder fits the label's width (the default is cut off).
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} を以下のフォルダから削除します。$\r$\n「削除」をクリックすると削除を始めます。"
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "削除元:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${PRODUCT}"

Var AllUsers

Function .onInit
  SetRegView 64
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "admin"
      MessageBox MB_ICONSTOP "すべてのユーザー用のインストールには管理者の権限が必要です。" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${EndIf}
FunctionEnd

Section "Tessaly"
  SetOutPath "$INSTDIR"
  File /r "${APPDIR}\*.*"
  ; Tells the program it was installed: it then works in the user's own
  ; folder, since the installation folder may not be writable.
  FileOpen $0 "$INSTDIR\bin\installed" w
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\tessaly.exe" "" \
    "$INSTDIR\bin\tessaly.exe" 0
  ; Explorer's "送る" menu: the files sent open in the flow of the entry.
  ; The menu is the installing user's own, also for an installation for
  ; everyone.
  CreateShortCut "$SENDTO\${SENDTO_ENCRYPT}" "$INSTDIR\bin\tessaly.exe" "--encrypt" \
    "$INSTDIR\bin\tessaly.exe" 0
  CreateShortCut "$SENDTO\${SENDTO_DECRYPT}" "$INSTDIR\bin\tessaly.exe" "--decrypt" \
    "$INSTDIR\bin\tessaly.exe" 0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\tessaly.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AllUsers" $AllUsers
  ; The size that "Apps & features" shows, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  ; An uninstaller in Program Files belongs to an installation for everyone.
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "AllUsers"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == 1
  ${AndIf} $R1 == $INSTDIR
    SetShellVarContext all
  ${EndIf}
FunctionEnd

; Removes what the installer put there and nothing else: the users' keys and
; files in their own folders stay, and so does anything a user put here.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SENDTO\${SENDTO_ENCRYPT}"
  Delete "$SENDTO\${SENDTO_DECRYPT}"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\fonts"
  Delete "$INSTDIR\conf\favicon.ico"
  Delete "$INSTDIR\conf\sreadme.txt"
  Delete "$INSTDIR\conf\stexteditor.txt"
  RMDir "$INSTDIR\conf"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
