-- Drives the probe through a headless host session. OSTREL_STAGE=create makes
-- a session with the probe as a track's instrument, lists its parameters and
-- programs, selects a program, sets a parameter, plays the phrase through an
-- export and saves; OSTREL_STAGE=reopen loads that session again and reads the
-- parameters back. Lines starting with "session:" are read by run-session.sh.

local here = debug.getinfo (1, "S").source:match ("^@(.*)/[^/]*$")
local say, env, fail = dofile (here .. "/../../common/host-session.lua")

local stage = env ("OSTREL_STAGE")
local plugin_name = env ("OSTREL_PLUGIN_NAME")
local session_dir = env ("OSTREL_SESSION_DIR")
local rate = 48000

local function list_parameters (proc, plugin)
	local count = 0
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
			local value = ARDOUR.LuaAPI.get_processor_param (proc, count, true)
			say ("parameter", count, plugin:parameter_label (i), string.format ("%.6f", value))
			count = count + 1
		end
	end
	say ("parameters", count)
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if stage == "create" then
	local session = create_session (session_dir, "probe", rate)
	if not session then fail ("cannot create a session") end
	local info = ARDOUR.LuaAPI.new_plugin_info (plugin_name, ARDOUR.PluginType.VST3)
	if info:isnil () then fail ("the host does not list a VST 3 plug-in named '" .. plugin_name .. "'") end
	local presets = info:get_presets (false)
	say ("presets", presets:size ())
	local n = 0
	for p in presets:iter () do
		if n == 0 or n == presets:size () - 1 then say ("preset", n, p.uri, p.label) end
		n = n + 1
	end

	local tracks = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		true, info, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
		false, false)
	if tracks:size () ~= 1 then fail ("new_midi_track made " .. tracks:size () .. " tracks") end
	local track = tracks:front ()
	local proc = track:the_instrument ()
	if proc:isnil () then fail ("the track has no instrument") end
	local plugin = proc:to_insert ():plugin (0)
	say ("instrument", proc:name ())
	list_parameters (proc, plugin)

	local preset = plugin:preset_by_label ("Probe 005")
	if preset and preset.valid then
		say ("load preset", preset.uri, tostring (plugin:load_preset (preset)))
	else
		say ("load preset none")
	end
	ARDOUR.LuaAPI.set_processor_param (proc, 1, 2)
	list_parameters (proc, plugin)
	-- The probe renames its programs when Switch goes on.
	ARDOUR.LuaAPI.set_processor_param (proc, 2, 1)
	local renamed = plugin:preset_by_label ("Renamed 005")
	say ("renamed preset", tostring (renamed and renamed.valid or false))

	local generator = ARDOUR.LuaAPI.new_luaproc (Session, "Ostrel Probe Phrase")
	if generator:isnil () then fail ("the phrase script did not load") end
	if track:add_processor_by_index (generator, 0, nil, true) ~= 0 then fail ("the phrase could not be inserted") end

	local export = Session:simple_export ()
	export:set_name ("render")
	export:set_folder (env ("OSTREL_EXPORT_DIR"))
	export:set_range (0, rate)
	if not export:set_preset (env ("OSTREL_EXPORT_PRESET")) then fail ("export preset not found") end
	if not export:check_outputs () then fail ("the master bus has no outputs to export") end
	if not export:run_export () then fail ("the export did not run") end
	say ("exported")
	Session:save_state ("", false, false, false, false, false)
	say ("saved")
	-- Lua's references to the track must go before the session: collected
	-- after it, at the end of the script, they free the track's memory twice.
	tracks, track, proc, plugin, generator, export, preset, presets, info = nil, nil, nil, nil, nil, nil, nil, nil, nil
	collectgarbage ()
	close_session ()
else
	local session = load_session (session_dir, "probe")
	if not session then fail ("cannot load the saved session") end
	local track = Session:route_by_name ("Synth")
	if track:isnil () then fail ("the saved session has no track 'Synth'") end
	local proc = track:to_track ():the_instrument ()
	if proc:isnil () then fail ("the reopened track has no instrument") end
	local plugin = proc:to_insert ():plugin (0)
	say ("instrument", proc:name ())
	list_parameters (proc, plugin)
	local last = plugin:last_preset ()
	say ("last preset", tostring (last.valid), last.uri, last.label)
	track, proc, plugin, last = nil, nil, nil, nil
	collectgarbage ()
	close_session ()
end
