# Fake hwmon trees of real-looking machines, for tests that run the program or the daemon on
# them. Source this file, then, inside a private mount namespace with a fresh tmpfs mounted on
# /sys/class (unshare -m; never on the real /sys):
#
#   lay_out_machine workstation-44 /sys/class
#
# Each chip is laid out as the kernel does it (hwmon<N>/name, a device link whose subsystem link
# says platform or pci, the attribute files), so libsensors reads the tree as a real machine.
#
#   machine         | chips
#   ----------------+---------------------------------------------------------------------------
#   amd-desktop     | nct6798 (3 temperatures, 7 fans and pwm outputs), k10temp Tctl, two nvme
#                   | (Composite, Sensor 1, Sensor 2), amdgpu (edge, junction, mem, fan1, pwm1)
#   workstation-44  | coretemp (Package id 0, Core 0..27), nct6798 (5 temperatures, 17
#                   | voltages, 7 fans), it8792 (1 temperature, 1 fan), two nvme, amdgpu:
#                   | 44 temperatures, 17 voltages, 9 fans
#   no-chips        | an empty hwmon class

# fake_hwmon_chip CLASS NUMBER NAME SUBSYSTEM DEVICE: makes the chip's folder, prints its path.
fake_hwmon_chip() {
  local class=$1 folder=$1/hwmon/hwmon$2
  mkdir -p "$folder" "$class/devices/$4/$5" "$class/bus/$4"
  [ -L "$class/devices/$4/$5/subsystem" ] || ln -s "../../../bus/$4" "$class/devices/$4/$5/subsystem"
  ln -s "../../devices/$4/$5" "$folder/device"
  echo "$3" > "$folder/name"
  echo "$folder"
}

# fake_hwmon_temp FOLDER INDEX MILLIDEGREES [LABEL [MAX]]
fake_hwmon_temp() {
  echo "$3" > "$1/temp$2_input"
  [ -z "${4:-}" ] || echo "$4" > "$1/temp$2_label"
  [ -z "${5:-}" ] || echo "$5" > "$1/temp$2_max"
}

fake_hwmon_nvme_pair() {  # CLASS FIRST_NUMBER
  local n d
  for n in 0 1; do
    d=$(fake_hwmon_chip "$1" $(($2 + n)) nvme pci "0000:0$((n + 1)):00.0")
    fake_hwmon_temp "$d" 1 $((38850 + n * 2000)) Composite 84850
    fake_hwmon_temp "$d" 2 $((41850 + n * 2000)) "Sensor 1" 65261850
    fake_hwmon_temp "$d" 3 $((36850 + n * 2000)) "Sensor 2" 65261850
  done
}

fake_hwmon_amdgpu() {  # CLASS NUMBER
  local gpu
  gpu=$(fake_hwmon_chip "$1" "$2" amdgpu pci 0000:03:00.0)
  fake_hwmon_temp "$gpu" 1 52000 edge 100000
  fake_hwmon_temp "$gpu" 2 58000 junction 110000
  fake_hwmon_temp "$gpu" 3 60000 mem 100000
  echo 1100 > "$gpu/fan1_input"
  echo 90 > "$gpu/pwm1"
  echo 2 > "$gpu/pwm1_enable"
}

fake_hwmon_superio_fans() {  # FOLDER
  local i
  for i in $(seq 7); do
    echo $((800 + i * 50)) > "$1/fan${i}_input"
    echo 200 > "$1/fan${i}_min"
    echo $((100 + i)) > "$1/pwm$i"
    echo 5 > "$1/pwm${i}_enable"
  done
}

lay_out_amd_desktop() {  # CLASS
  local superio cpu i
  superio=$(fake_hwmon_chip "$1" 3 nct6798 platform nct6775.656)
  for i in 1 2 3; do fake_hwmon_temp "$superio" $i $((30000 + i * 2000)) "" 80000; done
  fake_hwmon_superio_fans "$superio"
  cpu=$(fake_hwmon_chip "$1" 1 k10temp pci 0000:00:18.3)
  fake_hwmon_temp "$cpu" 1 45000 Tctl
  fake_hwmon_nvme_pair "$1" 4
  fake_hwmon_amdgpu "$1" 2
}

lay_out_workstation_44() {  # CLASS
  local cpu superio second i label
  cpu=$(fake_hwmon_chip "$1" 0 coretemp platform coretemp.0)
  fake_hwmon_temp "$cpu" 1 52000 "Package id 0" 100000
  for i in $(seq 0 27); do fake_hwmon_temp "$cpu" $((i + 2)) $((40000 + i * 500)) "Core $i" 100000; done
  superio=$(fake_hwmon_chip "$1" 1 nct6798 platform nct6775.2592)
  i=1
  for label in SYSTIN CPUTIN AUXTIN0 AUXTIN1 "PECI Agent 0"; do
    fake_hwmon_temp "$superio" $i $((28000 + i * 1500)) "$label" 80000
    i=$((i + 1))
  done
  for i in $(seq 0 16); do echo $((800 + i * 97)) > "$superio/in${i}_input"; done
  fake_hwmon_superio_fans "$superio"
  second=$(fake_hwmon_chip "$1" 2 it8792 platform it87.2608)
  fake_hwmon_temp "$second" 1 33000
  echo 1450 > "$second/fan1_input"
  fake_hwmon_nvme_pair "$1" 3
  fake_hwmon_amdgpu "$1" 5
}

# lay_out_machine NAME CLASS: lays out machine NAME (see the table above) under CLASS.
lay_out_machine() {
  mkdir -p "$2/hwmon"
  case $1 in
    amd-desktop) lay_out_amd_desktop "$2" ;;
    workstation-44) lay_out_workstation_44 "$2" ;;
    no-chips) ;;
    *)
      echo "lay_out_machine: no machine called '$1' (amd-desktop, workstation-44, no-chips)" >&2
      return 1
      ;;
  esac
}
