# Bash completion of hotsync: its commands, their subcommands and options, the HotSync actions,
# and folders or files where an option or argument takes one. Installed as
# share/bash-completion/completions/hotsync; it needs nothing of the bash-completion package.

_hotsync() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # Bash splits "--opt=value" into "--opt", "=" and "value".
  [ "$prev" = "=" ] && prev=${COMP_WORDS[COMP_CWORD-2]}
  local -a words=()
  local i word
  # The command and subcommand typed so far: the words before the cursor that are no option
  # and no option's value (--data's value comes before the command).
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --data|--handheld|--favorites|--user|--action|--remote-db|--local-file|--name|--folder|\
      --title|--priority|--type|--root|--version|--flags|--url|--text3|--text4|--text5)
        # "--version" takes a value only after "handheld init".
        [ "$word" = --version ] && [ "${words[*]}" != "handheld init" ] && continue
        ((i++))
        [ "${COMP_WORDS[i]}" = "=" ] && ((i++)) ;;
      -*) ;;
      *) words+=("$word") ;;
    esac
  done

  case $prev in
    --data|--handheld|--favorites)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --action)
      mapfile -t COMPREPLY < <(compgen -W "synchronize handheld-overwrites-desktop
        desktop-overwrites-handheld do-nothing" -- "$cur"); return ;;
    --user|--remote-db|--local-file|--name|--folder|--title|--priority|--type|--root|--flags|\
    --url|--text3|--text4|--text5)
      return ;;
    --version)
      [ "${words[*]}" = "handheld init" ] && return ;;
  esac

  local commands options="-h --help" arguments=""
  case ${words[*]} in
    "")
      commands="conduits sync log handheld favorites"; options+=" --data --version" ;;
    conduits) commands="register list remove configure" ;;
    "conduits register"*)
      options+=" --remote-db --local-file --name --folder --title --priority --type"
      arguments=files ;;
    "conduits list"*) options+=" --user" ;;
    "conduits remove"*) ;;
    "conduits configure"*) options+=" --user --favorites --action-only" ;;
    sync*)
      options+=" --handheld --favorites --user --switch-user --favorites-moved --dry-run
        -v --verbose --action" ;;
    log*) options+=" --user" ;;
    handheld) commands="init list add remove rename-category edit restore export" ;;
    "handheld init"*) options+=" --root --user --version --flags"; arguments=folders ;;
    "handheld edit"*) options+=" --name --url --text3 --text4 --text5"; arguments=folders ;;
    "handheld restore"*) options+=" --user --list"; arguments=folders ;;
    "handheld export"*) options+=" --replace"; arguments=files ;;
    handheld\ *) arguments=folders ;;
    favorites) commands="export import" ;;
    "favorites import"*)
      options+=" --favorites --user --replace --keep-root-folders --keep-browser-urls"
      arguments=files ;;
    favorites\ *) options+=" --favorites --user --replace"; arguments=files ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [ -n "${commands:-}" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
  elif [ "$arguments" = folders ]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  elif [ "$arguments" = files ]; then
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -o filenames -F _hotsync hotsync
